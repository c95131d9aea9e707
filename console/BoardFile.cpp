/*
 * Wraps one file descriptor on a resolved device path: the constructor opens it, retrying open,
 * read and write while a signal interrupts them, and the destructor closes it only if the open
 * succeeded.
 */
#include "BoardFile.h"

#include <errno.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "nqPath.h"

BoardFile::BoardFile(const char *devicePath, Mode mode) : fd_(-1)
{
	std::string path = nqPathResolve(devicePath);
	int flags = mode == kRead ? O_RDONLY : O_WRONLY | O_TRUNC;

	do {
		fd_ = open(path.c_str(), flags | O_CLOEXEC);
	} while (fd_ < 0 && errno == EINTR);
}

BoardFile::~BoardFile()
{
	if (fd_ >= 0)
		close(fd_);
}

ssize_t BoardFile::read(char *buf, size_t size)
{
	ssize_t ret;

	do {
		ret = ::read(fd_, buf, size);
	} while (ret < 0 && errno == EINTR);
	return ret;
}

ssize_t BoardFile::write(const void *data, size_t size)
{
	ssize_t ret;

	do {
		ret = ::write(fd_, data, size);
	} while (ret < 0 && errno == EINTR);
	return ret;
}
