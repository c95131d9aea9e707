/*
 * Wraps read and write so that EINTR restarts the call, and adds a loop that finishes partial
 * writes.
 */
#include "nqIo.h"

#include <errno.h>
#include <unistd.h>

ssize_t nqIoRead(int fd, void *buf, size_t size)
{
	ssize_t n;
	do
		n = read(fd, buf, size);
	while (n < 0 && errno == EINTR);
	return n;
}

ssize_t nqIoWrite(int fd, const void *buf, size_t size)
{
	ssize_t n;
	do
		n = write(fd, buf, size);
	while (n < 0 && errno == EINTR);
	return n;
}

bool nqIoWriteAll(int fd, const void *buf, size_t size)
{
	const char *p = static_cast<const char *>(buf);
	while (size > 0) {
		ssize_t n = nqIoWrite(fd, p, size);
		// A write that takes 0 bytes counts as failure, so the loop cannot spin forever.
		if (n <= 0)
			return false;
		p += n;
		size -= static_cast<size_t>(n);
	}
	return true;
}
