/*
 * Timed waits of the OS layer run on the monotonic clock, so that setting
 * the wall clock neither stretches nor cuts them short.
 */
#ifndef NQ_DEADLINE_H
#define NQ_DEADLINE_H

#include <pthread.h>
#include <time.h>

/* Initialises a condition whose timed waits take monotonic deadlines. */
int nqCondInitMonotonic(pthread_cond_t *cond);

/* Now plus `ms` on the monotonic clock, now taken to whole milliseconds. */
struct timespec nqDeadlineAfter(int ms);

/* Milliseconds from now until `deadline`, at least 0. */
long nqDeadlineRemaining(const struct timespec &deadline);

#endif
