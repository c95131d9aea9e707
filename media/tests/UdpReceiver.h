/*
 * A UDP receiver on one of a media daemon's output ports on the loopback.
 */
#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

using Bytes = std::vector<unsigned char>;

class UdpReceiver
{
public:
	explicit UdpReceiver(unsigned short port);
	~UdpReceiver();

	UdpReceiver(const UdpReceiver &) = delete;
	UdpReceiver &operator=(const UdpReceiver &) = delete;

	bool bound() const { return bound_; }

	/* The next datagram, or an empty one after the time-out. */
	Bytes next(std::chrono::milliseconds timeout);

	std::vector<Bytes> collect(size_t count, std::chrono::milliseconds timeout);

	/* Reads until nothing came for a while; false if it never went quiet. */
	bool drainUntilQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit);

private:
	int fd_;
	bool bound_;
	/*
	 * Room for the largest datagram, made once: a fresh one for each
	 * datagram costs the instrumented builds more than the daemon takes to
	 * send it, and the receiver then falls behind the stream it measures.
	 */
	Bytes buffer_ = Bytes(70000);
};
