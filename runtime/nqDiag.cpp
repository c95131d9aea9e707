/*
 * Formats local time stamps and log paths into caller buffers with snprintf, so output is cut to
 * `size` bytes.
 */
#include "nqDiag.h"

#include <stdio.h>
#include <time.h>

#include "nqPath.h"
#include "nqTime.h"

void nqDiagStamp(char *out, size_t size)
{
	NqTime_s now = {};
	nqGetTime(&now);

	time_t sec = now.sec;
	struct tm local = {};
	localtime_r(&sec, &local);
	// Dividing nsec by 10,000,000 gives hundredths: 123,456,789 ns prints as 12.
	snprintf(out, size, "%02d/%02d %02d:%02d:%02d.%02ld", local.tm_mon + 1, local.tm_mday,
		 local.tm_hour, local.tm_min, local.tm_sec, static_cast<long>(now.nsec / 10000000));
}

void nqDiagLogPath(char *out, size_t size, const char *name)
{
	snprintf(out, size, "%s/%s", nqPathResolve("/var/log").c_str(), name);
}
