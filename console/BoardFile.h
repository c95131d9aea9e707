/* One board attribute file (sysfs on the device), opened by its device path. */
#ifndef BOARD_FILE_H
#define BOARD_FILE_H

#include <stddef.h>
#include <sys/types.h>

class BoardFile
{
public:
	enum Mode {
		kRead,
		/* Truncates: each write call is one complete value or command. */
		kWrite,
	};

	/* An attribute that does not exist is not created: isOpen() is false. */
	BoardFile(const char *devicePath, Mode mode);
	~BoardFile();

	BoardFile(const BoardFile &) = delete;
	BoardFile &operator=(const BoardFile &) = delete;

	bool isOpen() const { return fd_ >= 0; }

	/* One read(2) of at most `size` bytes: the count, or -1. */
	ssize_t read(char *buf, size_t size);
	/* One write(2) of `size` bytes: the count, or -1. */
	ssize_t write(const void *data, size_t size);

private:
	int fd_;
};

#endif
