/* One open attribute file of the board. */
#ifndef BOARD_FILE_H
#define BOARD_FILE_H

#include <stddef.h>

/*
 * Attributes behave like sysfs files: each write(2) is one store that the
 * driver takes whole, each read(2) one show.  The object closes the file.
 */
class BoardFile
{
public:
	enum Access { Read, Write };

	virtual ~BoardFile() = default;

	/* One write of `length` bytes: the byte count, or -1. */
	virtual int write(const void *data, size_t length) = 0;
	/* One read of at most `length` bytes: the byte count, or -1. */
	virtual int read(void *buffer, size_t length) = 0;
};

#endif
