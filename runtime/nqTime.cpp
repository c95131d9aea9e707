#include "nqTime.h"

#include <stddef.h>
#include <sys/time.h>

int nqGetTime(NqTime_s *out)
{
	struct timeval now;
	if (!out || gettimeofday(&now, nullptr) < 0)
		return -1;
	out->sec = static_cast<uint32_t>(now.tv_sec);
	out->nsec = static_cast<uint32_t>(now.tv_usec) * 1000;
	return 0;
}
