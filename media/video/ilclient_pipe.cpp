/*
 * Signal-retrying wrappers around write(2) and read(2). The write is a single call; the read keeps
 * going over short reads until the whole object has arrived.
 */
#include "video/ilclient_pipe.h"

#include <errno.h>
#include <stdint.h>
#include <unistd.h>

bool IL_ClientPipeWrite(int fd, const void *data, size_t size)
{
	ssize_t n;
	do {
		n = write(fd, data, size);
	} while (n < 0 && errno == EINTR);
	return n == static_cast<ssize_t>(size);
}

bool IL_ClientPipeRead(int fd, void *data, size_t size)
{
	auto *p = static_cast<uint8_t *>(data);
	size_t got = 0;
	while (got < size) {
		ssize_t n = read(fd, p + got, size - got);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			return false;
		got += n;
	}
	return true;
}
