/* Sends one command line to the board model's control socket. */
#ifndef BOARD_CONTROL_CLIENT_H
#define BOARD_CONTROL_CLIENT_H

#include <sys/types.h>

#include <string>

/*
 * True when the model answered "ok"; `reply` holds the whole answer.
 * `sender`, if given, gets the process that answered as the kernel names
 * it in this process's PID namespace (0: not visible from here), or -1
 * when nothing answered.
 */
bool sendControl(const std::string &socketPath, const std::string &line, std::string *reply,
		 pid_t *sender = nullptr);

#endif
