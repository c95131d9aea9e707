// The HTTP API as a client reaches it: raw request bytes on a real socket
// to the real router and libmicrohttpd in this process, with stub tasks
// behind it.  Covers the URL and query arguments of every route, the PUT
// name checks and the upload writer.
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include "WebTestBed.h"
#include "nqTime.h"

namespace
{

WebTestBed *bed;

// libFuzzer's timeout alarm interrupts whatever call is waiting: every wait
// here goes on after EINTR, against a deadline of its own.
constexpr int64_t kHangMs = 60000;

// Waits for events on fd until the deadline; false on a timeout or error.
bool waitFor(int fd, short events, int64_t deadline)
{
	for (;;) {
		int64_t left = deadline - nqNowMs();
		if (left <= 0)
			return false;
		pollfd pfd = { fd, events, 0 };
		int n = poll(&pfd, 1, static_cast<int>(left));
		if (n == 1)
			return true;
		if (n < 0 && errno != EINTR)
			return false;
	}
}

/*
 * Registered after the server's statics exist, so it runs before they are
 * destroyed: the server stops while its route table is still there.
 */
void removeBed()
{
	delete bed;
	bed = nullptr;
}

int connectTo(unsigned short port)
{
	int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (fd < 0)
		return -1;
	sockaddr_in addr = {};
	addr.sin_family = AF_INET;
	addr.sin_port = htons(port);
	addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	if (connect(fd, (const sockaddr *)&addr, sizeof(addr)) == 0)
		return fd;
	// An interrupted connect goes on in the background.
	int error = errno;
	if (error == EINTR && waitFor(fd, POLLOUT, nqNowMs() + kHangMs)) {
		socklen_t len = sizeof(error);
		if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
			error = errno;
		if (error == 0)
			return fd;
	}
	close(fd);
	return -1;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	bed = new WebTestBed();
	if (!bed->ready())
		__builtin_trap();
	atexit(removeBed);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	int fd = connectTo(bed->port());
	if (fd < 0)
		__builtin_trap();

	// The server may answer and close before it has read everything.
	size_t sent = 0;
	while (sent < size) {
		ssize_t n = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			break;
		sent += n;
	}
	shutdown(fd, SHUT_WR);

	// The answer, until the server closes; a server that hangs is a finding.
	char reply[4096];
	int64_t deadline = nqNowMs() + kHangMs;
	for (;;) {
		if (!waitFor(fd, POLLIN, deadline))
			__builtin_trap();
		ssize_t n = read(fd, reply, sizeof(reply));
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			break;
	}
	close(fd);
	return 0;
}
