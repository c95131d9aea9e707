/*
 * What the video tests share: a private network namespace for the fixed
 * ports, a UDP receiver, bounded waits on the daemon's semaphores and
 * threads, the platform's trace file, and temporary directories.
 */
#ifndef MEDIA_TESTS_VIDEO_VIDEOTESTSUPPORT_H
#define MEDIA_TESTS_VIDEO_VIDEOTESTSUPPORT_H

#include "common/semp.h"

#include <pthread.h>
#include <stdint.h>
#include <string>
#include <vector>

namespace videotest
{

/* This process (and what it starts later) in a fresh network namespace, loopback up. */
bool enterNetNamespace();

/* A UDP socket bound to 127.0.0.1:port. */
class UdpReceiver
{
public:
	explicit UdpReceiver(uint16_t port);
	~UdpReceiver();
	UdpReceiver(const UdpReceiver &) = delete;
	UdpReceiver &operator=(const UdpReceiver &) = delete;

	bool valid() const { return fd_ >= 0; }
	/* One datagram, or false after timeoutMs without one. */
	bool receive(std::vector<uint8_t> &out, int timeoutMs);
	/* Every datagram that arrives within timeoutMs. */
	std::vector<std::vector<uint8_t>> collect(int timeoutMs);
	/* Throws away what is queued now. */
	void drain();

private:
	int fd_;
};

/* semp_pend with an end: false when nothing was posted within timeoutMs. */
bool pendFor(semp_t *semp, int timeoutMs);
/* The semaphore's count, without taking from it. */
unsigned countOf(semp_t *semp);

bool joinFor(pthread_t thread, int timeoutMs);

class TempDir
{
public:
	TempDir();
	~TempDir();
	const std::string &path() const { return path_; }

private:
	std::string path_;
};

std::string readFile(const std::string &path);
std::vector<std::string> splitLines(const std::string &text);

} // namespace videotest

#endif
