/* Sends one command line to the board model's control socket. */
#ifndef BOARD_CONTROL_CLIENT_H
#define BOARD_CONTROL_CLIENT_H

#include <string>

/* True when the model answered "ok"; `reply` holds the whole answer. */
bool sendControl(const std::string &socketPath, const std::string &line, std::string *reply);

#endif
