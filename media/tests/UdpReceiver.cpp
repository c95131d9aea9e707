/*
 * Receives a media daemon's UDP output on the loopback. The constructor binds the port and records
 * whether binding worked. next polls once, then copies one datagram out of the reused buffer.
 * collect and drainUntilQuiet build on next: one gathers datagrams up to a count or deadline, the
 * other discards them until a poll times out.
 */
#include "UdpReceiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

UdpReceiver::UdpReceiver(unsigned short port)
{
	fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
	// Asks for 8 MiB; the kernel may grant less, and the result is not checked.
	int size = 8 << 20;
	setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
	struct sockaddr_in addr = {};
	addr.sin_family = AF_INET;
	addr.sin_port = htons(port);
	addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	// Failure is kept in bound_ rather than thrown; tests check bound().
	bound_ = bind(fd_, reinterpret_cast<struct sockaddr *>(&addr), sizeof(addr)) == 0;
}

UdpReceiver::~UdpReceiver()
{
	close(fd_);
}

Bytes UdpReceiver::next(std::chrono::milliseconds timeout)
{
	struct pollfd p = { fd_, POLLIN, 0 };
	if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0)
		return {};
	ssize_t n = recv(fd_, buffer_.data(), buffer_.size(), 0);
	if (n <= 0)
		return {};
	return Bytes(buffer_.begin(), buffer_.begin() + n);
}

std::vector<Bytes> UdpReceiver::collect(size_t count, std::chrono::milliseconds timeout)
{
	std::vector<Bytes> all;
	auto deadline = Clock::now() + timeout;
	// The deadline is checked only between polls of up to 100 ms, so the call may run that much
	// past it.
	while (all.size() < count && Clock::now() < deadline) {
		Bytes d = next(100ms);
		if (!d.empty())
			all.push_back(std::move(d));
	}
	return all;
}

bool UdpReceiver::drainUntilQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit)
{
	auto deadline = Clock::now() + limit;
	while (Clock::now() < deadline) {
		// A zero-length datagram also reads as empty and counts as quiet.
		if (next(quiet).empty())
			return true;
	}
	return false;
}
