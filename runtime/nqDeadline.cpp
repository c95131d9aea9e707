/*
 * Builds condition variables and deadlines on CLOCK_MONOTONIC, the clock that
 * pthread_cond_timedwait measures them against; deadlines keep only whole milliseconds of the
 * current time.
 */
#include "nqDeadline.h"

int nqCondInitMonotonic(pthread_cond_t *cond)
{
	pthread_condattr_t attr;
	pthread_condattr_init(&attr);
	pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
	int rc = pthread_cond_init(cond, &attr);
	pthread_condattr_destroy(&attr);
	return rc;
}

struct timespec nqDeadlineAfter(int ms)
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);

	// Whole milliseconds of now plus ms: at 5 s 750.3 ms with ms 400, t is 1150, which gives 6 s
	// and 150,000,000 ns.
	long long t = static_cast<long long>(ms) + now.tv_nsec / 1000000;
	struct timespec deadline;
	deadline.tv_sec = now.tv_sec + static_cast<time_t>(t / 1000);
	deadline.tv_nsec = static_cast<long>(t % 1000) * 1000000;
	return deadline;
}

long nqDeadlineRemaining(const struct timespec &deadline)
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);

	long long ms = (static_cast<long long>(deadline.tv_sec) - now.tv_sec) * 1000 +
		       (deadline.tv_nsec - now.tv_nsec) / 1000000;
	return ms > 0 ? static_cast<long>(ms) : 0;
}
