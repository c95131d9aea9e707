#include "ModelStop.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "ControlClient.h"
#include "NqFd.h"
#include "nqDeadline.h"

namespace
{

bool sameFile(const std::string &a, const std::string &b)
{
	struct stat x, y;
	return stat(a.c_str(), &x) == 0 && stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev &&
	       x.st_ino == y.st_ino;
}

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

ModelStop stopModel(const std::string &socketPath, int waitMs)
{
	std::string reply;
	pid_t model;
	sendControl(socketPath, "status", &reply, &model);
	if (model < 0)
		return ModelStop::Stopped;

	/*
	 * Opened before the model is asked to stop.  Should the process still
	 * run when we give up waiting, it has held this id ever since, so it
	 * is the one that answered "stop" with the same id.
	 */
	NqFd process;
	if (model > 0) {
		process.reset(static_cast<int>(syscall(SYS_pidfd_open, model, 0)));
		if (!process.valid())
			return errno == ESRCH ? ModelStop::Stopped : ModelStop::Failed;
		if (!sameFile("/proc/" + std::to_string(model) + "/exe", "/proc/self/exe")) {
			fprintf(stderr,
				"boardmodeld: process %d answers on %s but is not this boardmodeld:"
				" left alone\n",
				model, socketPath.c_str());
			return ModelStop::Failed;
		}
	}
	pid_t answered;
	sendControl(socketPath, "stop", &reply, &answered);
	if (answered < 0)
		return ModelStop::Stopped;
	if (!process.valid()) {
		/* Runs in a PID namespace that we cannot see into. */
		return socketGone(socketPath, waitMs) ? ModelStop::Stopped : ModelStop::Failed;
	}
	if (ended(process.get(), waitMs))
		return ModelStop::Stopped;
	if (answered != model) {
		fprintf(stderr, "boardmodeld: the model on %s does not end\n", socketPath.c_str());
		return ModelStop::Failed;
	}
	if (syscall(SYS_pidfd_send_signal, process.get(), SIGKILL, nullptr, 0) < 0)
		return ended(process.get(), 0) ? ModelStop::Stopped : ModelStop::Failed;
	ended(process.get(), 1000);
	return ModelStop::Killed;
}
