// SPDX-License-Identifier: GPL-2.0
#include "physaddr.h"

#include <fcntl.h>
#include <stdlib.h>

#include "nqPath.h"

int32_t parseHexWord(const char *text)
{
	long long value = strtoll(text, nullptr, 16);
	if (value > INT32_MAX)
		return INT32_MAX;
	if (value < INT32_MIN)
		return INT32_MIN;
	return static_cast<int32_t>(value);
}

bool isValidPhysAddr(int32_t addr)
{
	return addr != 0 && addr != -1 && (addr & 3) == 0;
}

int openMemDevice()
{
	/* Synchronous, so that a register store is not held back in a cache. */
	return open(nqPathResolve("/dev/mem").c_str(), O_RDWR | O_SYNC | O_CLOEXEC);
}
