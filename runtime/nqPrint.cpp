/*
 * Provides printf to standard output and a bounded formatter that writes its text to a descriptor
 * through nqIoWrite.
 */
#include "nqPrint.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "nqIo.h"

int nqPrintf(const char *format, ...)
{
	va_list args;
	va_start(args, format);
	int rc = vfprintf(stdout, format, args);
	va_end(args);
	return rc;
}

int nqFdPrintf(int fd, const char *format, ...)
{
	char text[NQ_FD_PRINTF_SIZE];
	va_list args;
	va_start(args, format);
	int length = vsnprintf(text, sizeof(text), format, args);
	va_end(args);
	if (length < 0)
		return -1;
	// vsnprintf returns the untruncated length, so strnlen measures what was actually kept: a
	// 1500-character result writes 1023 bytes.
	return static_cast<int>(nqIoWrite(fd, text, strnlen(text, sizeof(text))));
}
