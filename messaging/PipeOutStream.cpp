#include "PipeOutStream.h"

#include <errno.h>
#include <unistd.h>

int PipeOutStream::Write(const uint8_t *buf, int size)
{
	/* One write of at most PIPE_BUF bytes reaches the reader whole. */
	ssize_t n;
	do {
		n = write(fd_, buf, size);
	} while (n < 0 && errno == EINTR);
	return (int)n;
}
