#include "ControlClient.h"

#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "unique_fd.h"

bool sendControl(const std::string &socketPath, const std::string &line, std::string *reply)
{
	reply->clear();
	sockaddr_un addr = {};
	addr.sun_family = AF_UNIX;
	if (socketPath.size() >= sizeof(addr.sun_path)) {
		*reply = "error: control socket path too long\n";
		return false;
	}
	memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
	UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
	if (!fd.isValid() ||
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
	ssize_t n;
	while ((n = read(fd.get(), buf, sizeof(buf))) > 0)
		reply->append(buf, n);
	return reply->compare(0, 2, "ok") == 0;
}
