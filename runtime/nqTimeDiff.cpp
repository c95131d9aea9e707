/*
 * Subtracts two wall-clock stamps into milliseconds, borrowing a second when nanoseconds go
 * negative.
 */
#include "nqTimeDiff.h"

#include <limits.h>

int nqDiffTime(NqTime_s a, NqTime_s b)
{
	if (b.sec < a.sec)
		return 0;

	long long sec = static_cast<long long>(b.sec) - a.sec;
	long long nsec = static_cast<long long>(b.nsec) - a.nsec;
	// a = 5 s 600 ms and b = 5 s 200 ms give -1000 + 600 = -400.
	if (b.nsec < a.nsec) {
		sec -= 1;
		nsec += 1000000000;
	}
	/* Some 24 days of milliseconds fill an int. */
	long long ms = sec * 1000 + nsec / 1000000;
	return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}
