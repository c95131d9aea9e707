#include "ControlClient.h"

#include <errno.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "NqFd.h"

namespace
{

/* The sender's process, from the credentials the kernel attached. */
pid_t senderOf(msghdr *msg)
{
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

} /* namespace */

bool sendControl(const std::string &socketPath, const std::string &line, std::string *reply,
		 pid_t *sender)
{
	reply->clear();
	if (sender)
		*sender = -1;
	sockaddr_un addr = {};
	addr.sun_family = AF_UNIX;
	if (socketPath.size() >= sizeof(addr.sun_path)) {
		*reply = "error: control socket path too long\n";
		return false;
	}
	memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
	NqFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
	/* With SO_PASSCRED each reply carries its sender's process id. */
	int on = 1;
	if (!fd.valid() || setsockopt(fd.get(), SOL_SOCKET, SO_PASSCRED, &on, sizeof(on)) < 0 ||
	    connect(fd.get(), reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) < 0) {
		*reply = "error: the board model does not answer at " + socketPath + "\n";
		return false;
	}
	std::string text = line + "\n";
	if (send(fd.get(), text.data(), text.size(), MSG_NOSIGNAL) !=
	    static_cast<ssize_t>(text.size())) {
		*reply = "error: cannot send to the board model\n";
		return false;
	}
	char buf[512];
	union {
		cmsghdr align;
		char space[CMSG_SPACE(sizeof(ucred))];
	} control;
	for (;;) {
		iovec iov = { buf, sizeof(buf) };
		msghdr msg = {};
		msg.msg_iov = &iov;
		msg.msg_iovlen = 1;
		msg.msg_control = control.space;
		msg.msg_controllen = sizeof(control.space);
		ssize_t n = recvmsg(fd.get(), &msg, MSG_CMSG_CLOEXEC);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			break;
		if (sender && *sender < 0)
			*sender = senderOf(&msg);
		reply->append(buf, n);
	}
	return reply->compare(0, 2, "ok") == 0;
}
