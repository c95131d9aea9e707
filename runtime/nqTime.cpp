/*
 * Reads the wall clock, scaling microseconds to nanoseconds, and the monotonic clock truncated to
 * whole milliseconds.
 */
#include "nqTime.h"

#include <stddef.h>
#include <sys/time.h>
#include <time.h>

int nqGetTime(NqTime_s *out)
{
	struct timeval now;
	if (!out || gettimeofday(&now, nullptr) < 0)
		return -1;
	out->sec = static_cast<uint32_t>(now.tv_sec);
	out->nsec = static_cast<uint32_t>(now.tv_usec) * 1000;
	return 0;
}

int64_t nqNowMs()
{
	struct timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	// 1.9999 s reads as 1999 ms.
	return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
