/*
 * Reads a line one byte at a time, so nothing past the line's end is taken from `fd`; the two
 * entry points differ only in their argument checks and in how a read error counts.
 */
#include "nqFio.h"

#include "nqIo.h"

namespace
{

enum class Strict { Yes, No };

int readString(int fd, char *buf, int length, Strict strict)
{
	int stored = 0;
	while (stored < length) {
		char c;
		ssize_t n = nqIoRead(fd, &c, 1);
		if (n == 1 && c != '\n' && c != '\0') {
			buf[stored++] = c;
			continue;
		}
		// An empty line still succeeds: "\n" stores "" and returns 1. "ab\n" with length 8 gives
		// "ab" and 3, while "abc" with length 2 gives "ab" and 2 and leaves "c" unread.
		if (n != 1 && (stored == 0 || (n < 0 && strict == Strict::Yes)))
			return -1;
		buf[stored++] = '\0';
		return stored;
	}
	return stored;
}

} /* namespace */

int nqFioRdString(int fd, char *buf, int length)
{
	if (!buf || length <= 0)
		return -1;
	return readString(fd, buf, length, Strict::Yes);
}

int fioRdString(int fd, char *buf, int length)
{
	if (!buf || length <= 0)
		return 0;
	return readString(fd, buf, length, Strict::No);
}
