/*
 * Sends one command line over a Unix stream socket and gathers the answer, with a single deadline
 * bounding connect, send and read alike. sendControl resets the exchange and turns on SO_PASSCRED,
 * then runs connectTo, holdListener, sendLine and readAnswer in that order. A step that fails
 * records its status and errno through fail and returns false, which ends the chain. The
 * listener's pid and pidfd are taken before the line goes out, and the answering pid comes from
 * credentials on the received data, so a caller can compare the two.
 */
#include "ControlClient.h"

#include <errno.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include "nqDeadline.h"

namespace
{

/* The sender's process, from the credentials the kernel attached. */
pid_t senderOf(msghdr *msg)
{
	// The first credentials message long enough to hold a ucred wins; other control messages are
	// skipped.
	for (cmsghdr *c = CMSG_FIRSTHDR(msg); c; c = CMSG_NXTHDR(msg, c)) {
		if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS &&
		    c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
			ucred cred;
			memcpy(&cred, CMSG_DATA(c), sizeof(cred));
			return cred.pid;
		}
	}
	return 0;
}

/* Bounds the blocking connect and send that follow; at least 1 ms, as 0 would mean never. */
bool sendTimeout(int fd, const struct timespec &deadline)
{
	long ms = nqDeadlineRemaining(deadline);
	if (ms < 1)
		ms = 1;
	// Remaining milliseconds are split into seconds and microseconds, so 2500 ms gives {2,
	// 500000}.
	timeval tv = { ms / 1000, (ms % 1000) * 1000 };
	return setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv)) == 0;
}

/* Each step below returns false once it has given the exchange its end. */
bool fail(ControlExchange *out, ControlStatus status, int error)
{
	out->status = status;
	out->error = error;
	return false;
}

bool connectTo(int fd, const sockaddr_un &addr, const struct timespec &deadline,
	       ControlExchange *out)
{
	int rc;
	do {
		/* A full backlog makes connect wait, for as long as the send timeout. */
		if (!sendTimeout(fd, deadline))
			return fail(out, ControlStatus::Unreachable, errno);
		// connect is retried after EINTR only while time remains, and each try resets the send
		// timeout to what is left.
		rc = connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof(addr));
	} while (rc < 0 && errno == EINTR && nqDeadlineRemaining(deadline) > 0);
	if (rc == 0)
		return true;
	switch (errno) {
	// No socket file, or nobody listening on it, both mean that no model runs.
	case ENOENT:
	case ECONNREFUSED:
		return fail(out, ControlStatus::NoModel, errno);
	// EAGAIN is connect giving up after the send timeout while the backlog stays full.
	case EAGAIN:
	case EINTR:
		return fail(out, ControlStatus::Silent, errno);
	default:
		return fail(out, ControlStatus::Unreachable, errno);
	}
}

/* Who listens, as the kernel recorded it when the socket was put to listen. */
void holdListener(int fd, ControlExchange *out)
{
	ucred cred = {};
	socklen_t len = sizeof(cred);
	// On failure or a nonpositive pid, listener stays 0 and process is left as reset.
	if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) < 0 || cred.pid <= 0)
		return;
	out->listener = cred.pid;
	// Opened now, before the line is sent, so the pidfd keeps naming this listener even if it
	// exits and its pid is reused.
	out->process.reset(static_cast<int>(syscall(SYS_pidfd_open, cred.pid, 0)));
}

bool sendLine(int fd, const std::string &line, const struct timespec &deadline,
	      ControlExchange *out)
{
	std::string text = line + "\n";
	size_t done = 0;
	while (done < text.size()) {
		if (!sendTimeout(fd, deadline))
			return fail(out, ControlStatus::Unreachable, errno);
		// MSG_NOSIGNAL turns a closed peer into EPIPE, reported as Unreachable, instead of raising
		// SIGPIPE.
		ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
		if (n > 0)
			done += n;
		else if (errno == EAGAIN || nqDeadlineRemaining(deadline) == 0)
			return fail(out, ControlStatus::Silent, errno);
		else if (errno != EINTR)
			return fail(out, ControlStatus::Unreachable, errno);
	}
	return true;
}

/* The model answers and closes: the answer is whole at the end of the stream. */
bool readAnswer(int fd, const struct timespec &deadline, ControlExchange *out)
{
	char buf[512];
	union {
		cmsghdr align;
		char space[CMSG_SPACE(sizeof(ucred))];
	} control;
	for (;;) {
		pollfd p = { fd, POLLIN, 0 };
		// With no time left, poll returns at once and the exchange ends Silent with ETIMEDOUT.
		int ready = poll(&p, 1, static_cast<int>(nqDeadlineRemaining(deadline)));
		if (ready < 0 && errno == EINTR)
			continue;
		if (ready <= 0)
			return fail(out, ControlStatus::Silent, ready < 0 ? errno : ETIMEDOUT);
		iovec iov = { buf, sizeof(buf) };
		msghdr msg = {};
		msg.msg_iov = &iov;
		msg.msg_iovlen = 1;
		msg.msg_control = control.space;
		msg.msg_controllen = sizeof(control.space);
		ssize_t n = recvmsg(fd, &msg, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
		if (n < 0 && (errno == EINTR || errno == EAGAIN))
			continue;
		if (n < 0)
			return fail(out, ControlStatus::Unreachable, errno);
		// End of stream means the model has closed, so reply holds the whole answer, which may be
		// empty.
		if (n == 0)
			return true;
		if (out->sender == 0)
			out->sender = senderOf(&msg);
		out->reply.append(buf, n);
	}
}

} /* namespace */

std::string ControlExchange::failure(const std::string &socketPath) const
{
	switch (status) {
	case ControlStatus::Answered:
		return "";
	case ControlStatus::NoModel:
		return "no board model runs at " + socketPath;
	case ControlStatus::Unreachable:
		return socketPath + ": " + strerror(error);
	case ControlStatus::Silent:
		break;
	}
	std::string who = listener > 0 ? " (process " + std::to_string(listener) + ")" : "";
	return "the board model at " + socketPath + who + " does not answer";
}

void sendControl(const std::string &socketPath, const std::string &line, int timeoutMs,
		 ControlExchange *out)
{
	// Every field is reset so that an exchange reused across calls keeps nothing from the previous
	// one.
	out->status = ControlStatus::NoModel;
	out->reply.clear();
	out->error = 0;
	out->listener = 0;
	out->process.reset();
	out->sender = 0;
	struct timespec deadline = nqDeadlineAfter(timeoutMs);
	sockaddr_un addr = {};
	addr.sun_family = AF_UNIX;
	// sun_path needs room for the terminating NUL, so a path exactly its size is refused.
	if (socketPath.size() >= sizeof(addr.sun_path)) {
		fail(out, ControlStatus::Unreachable, ENAMETOOLONG);
		return;
	}
	memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
	NqFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
	/* With SO_PASSCRED each answer carries its sender's process id. */
	int on = 1;
	if (!fd.valid() || setsockopt(fd.get(), SOL_SOCKET, SO_PASSCRED, &on, sizeof(on)) < 0) {
		fail(out, ControlStatus::Unreachable, errno);
		return;
	}
	if (!connectTo(fd.get(), addr, deadline, out))
		return;
	holdListener(fd.get(), out);
	if (sendLine(fd.get(), line, deadline, out) && readAnswer(fd.get(), deadline, out))
		out->status = ControlStatus::Answered;
}
