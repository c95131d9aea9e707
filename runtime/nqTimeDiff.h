/* Differences of wall-clock time values. */
#ifndef NQ_TIME_DIFF_H
#define NQ_TIME_DIFF_H

#include "nqTime.h"

/*
 * Milliseconds from `a` to `b`, negative within one second; 0 when b's
 * seconds are below a's.  Spans beyond the int range give INT_MAX.
 */
int nqDiffTime(NqTime_s a, NqTime_s b);

#endif
