#include "nqSysFile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "NqFd.h"
#include "nqIo.h"
#include "nqPath.h"

namespace
{

/*
 * Synchronous direct I/O where the file system offers it.  Where it does
 * not (the open or the transfer gives EINVAL for a direct descriptor, as
 * for an unaligned buffer on a disk file system), the same single transfer
 * is made without it.
 */
int openSync(const char *path, int flags)
{
	std::string host = nqPathResolve(path);
	int fd = open(host.c_str(), flags | O_SYNC | O_DIRECT | O_CLOEXEC);
	if (fd < 0 && errno == EINVAL)
		fd = open(host.c_str(), flags | O_SYNC | O_CLOEXEC);
	return fd;
}

template <typename Transfer>
ssize_t transferOnce(int fd, Transfer transfer)
{
	ssize_t n = transfer();
	if (n >= 0 || errno != EINVAL)
		return n;
	int flags = fcntl(fd, F_GETFL);
	if (flags < 0 || !(flags & O_DIRECT) || fcntl(fd, F_SETFL, flags & ~O_DIRECT) < 0) {
		errno = EINVAL;
		return -1;
	}
	return transfer();
}

} /* namespace */

int nqTruncateAtOffset(int fd)
{
	struct stat st;
	if (fstat(fd, &st) < 0 || !S_ISREG(st.st_mode))
		return 0;
	off_t end = lseek(fd, 0, SEEK_CUR);
	if (end < 0 || end >= st.st_size)
		return 0;
	int rc;
	do {
		rc = ftruncate(fd, end);
	} while (rc < 0 && errno == EINTR);
	/*
	 * sysfs takes the cut and ignores it.  A file system that has no
	 * truncation at all (a FUSE server without it) serves attributes
	 * too, whose store replaces their whole text: no tail is left.
	 */
	if (rc < 0 && (errno == ENOSYS || errno == EOPNOTSUPP))
		return 0;
	return rc;
}

int nqReadFromSysFile(const char *path, char *buf, int size)
{
	ssize_t n = -1;
	if (path && buf && size >= 0) {
		NqFd fd(openSync(path, O_RDONLY));
		if (fd.valid())
			n = transferOnce(fd.get(), [&] {
				return nqIoRead(fd.get(), buf, static_cast<size_t>(size));
			});
	} else {
		errno = EINVAL;
	}
	if (n < 0) {
		perror("Failed to read to sysfile\n");
		return -1;
	}
	return static_cast<int>(n);
}

int nqWriteToSysFile(const char *path, const char *text)
{
	ssize_t n = -1;
	if (path && text) {
		NqFd fd(openSync(path, O_WRONLY));
		if (fd.valid())
			n = transferOnce(fd.get(),
					 [&] { return nqIoWrite(fd.get(), text, strlen(text)); });
		if (n >= 0 && nqTruncateAtOffset(fd.get()) < 0)
			n = -1;
	} else {
		errno = EINVAL;
	}
	if (n < 0) {
		perror("Failed to write to sysfile\n");
		return -1;
	}
	return static_cast<int>(n);
}
