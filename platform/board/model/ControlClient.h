/*
 * Sends one command line to the board model's control socket and reads its
 * answer, all within a deadline: a model that is stopped or wedged still
 * has its connections and lines queued by the kernel, and must not hold
 * the caller for ever.
 */
#ifndef BOARD_CONTROL_CLIENT_H
#define BOARD_CONTROL_CLIENT_H

#include <sys/types.h>

#include <string>

#include "NqFd.h"

enum class ControlStatus {
	/* The model answered; the answer is in `reply`. */
	Answered,
	/* No socket at the path, or nobody listening on it: no model runs. */
	NoModel,
	/* The socket is there but could not be used; the reason is in `error`. */
	Unreachable,
	/* Connected or waiting to, but no whole answer came before the deadline. */
	Silent,
};

struct ControlExchange {
	ControlStatus status = ControlStatus::NoModel;
	std::string reply;
	int error = 0;
	/*
	 * The process listening on the socket, as the kernel names it in this
	 * process's PID namespace (0: unknown or not visible from here), and a
	 * pidfd of it taken before the line was sent.
	 */
	pid_t listener = 0;
	NqFd process;
	/* The process that sent the answer, from the kernel's credentials; 0: none. */
	pid_t sender = 0;

	/* The answer was "ok". */
	bool ok() const
	{
		return status == ControlStatus::Answered && reply.compare(0, 2, "ok") == 0;
	}
	/* One line that says why the exchange gave no answer, for the user. */
	std::string failure(const std::string &socketPath) const;
};

void sendControl(const std::string &socketPath, const std::string &line, int timeoutMs,
		 ControlExchange *out);

#endif
