/* Time of the OS layer: the wall clock, and a monotonic clock for deadlines. */
#ifndef NQ_TIME_H
#define NQ_TIME_H

#include <stdint.h>

/* Seconds and nanoseconds of the wall clock (nanoseconds are whole microseconds). */
struct NqTime_s {
	uint32_t sec;
	uint32_t nsec;
};

/* Reads the wall clock into `out`; 0, or -1 when the clock cannot be read. */
int nqGetTime(NqTime_s *out);

/*
 * Milliseconds on the monotonic clock, from an arbitrary start: only the
 * difference of two readings means anything, and setting the wall clock
 * does not move it.
 */
int64_t nqNowMs();

#endif
