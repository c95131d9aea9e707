#include "ModelStop.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "ControlClient.h"
#include "RunningProgram.h"
#include "nqDeadline.h"

namespace
{

/* True once the process of `pidfd` has ended, waiting at most `ms`. */
bool ended(int pidfd, int ms)
{
	struct timespec end = nqDeadlineAfter(ms);
	for (;;) {
		pollfd p = { pidfd, POLLIN, 0 };
		int n = poll(&p, 1, static_cast<int>(nqDeadlineRemaining(end)));
		if (n > 0)
			return true;
		if (n == 0 || errno != EINTR)
			return false;
	}
}

/* The model removes its socket last, once it has unmounted. */
bool socketGone(const std::string &path, int ms)
{
	struct timespec end = nqDeadlineAfter(ms);
	while (access(path.c_str(), F_OK) == 0) {
		if (nqDeadlineRemaining(end) == 0)
			return false;
		usleep(50 * 1000);
	}
	return true;
}

} /* namespace */

ModelStop stopModel(const std::string &socketPath, int askMs, int waitMs,
		    const std::string &program)
{
	ControlExchange asked;
	sendControl(socketPath, "stop", askMs, &asked);
	if (asked.status == ControlStatus::NoModel)
		return ModelStop::Stopped;
	if (asked.status != ControlStatus::Answered) {
		fprintf(stderr, "boardmodeld: %s\n", asked.failure(socketPath).c_str());
		return ModelStop::Failed;
	}
	if (!asked.ok()) {
		fprintf(stderr, "boardmodeld: the model on %s refuses to stop: %s",
			socketPath.c_str(), asked.reply.c_str());
		return ModelStop::Failed;
	}

	/*
	 * The pidfd was taken before "stop" was sent.  When the answer came
	 * from that same process, the pidfd is the model that will end; else
	 * (a listener in a PID namespace we cannot see into, or one that has
	 * handed its socket on) only the socket tells when it has gone.
	 */
	if (!asked.process.valid() || asked.sender != asked.listener) {
		if (socketGone(socketPath, waitMs))
			return ModelStop::Stopped;
		fprintf(stderr, "boardmodeld: the model on %s does not end\n", socketPath.c_str());
		return ModelStop::Failed;
	}
	int pidfd = asked.process.get();
	if (ended(pidfd, waitMs))
		return ModelStop::Stopped;
	if (!runsProgram(asked.listener, program)) {
		fprintf(stderr,
			"boardmodeld: process %d answers on %s but is not this boardmodeld:"
			" left alone\n",
			asked.listener, socketPath.c_str());
		return ModelStop::Failed;
	}
	if (syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0) < 0)
		return ended(pidfd, 0) ? ModelStop::Stopped : ModelStop::Failed;
	ended(pidfd, 1000);
	return ModelStop::Killed;
}
