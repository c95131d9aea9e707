/*
 * Works on device paths resolved with nqPathResolve. It runs stat and statvfs queries and narrows
 * their values into fixed-width fields, failing with EOVERFLOW when a value does not fit. It also
 * copies files piece by piece, reads and makes links, and provides attribute calls that fail with
 * ENOTSUP.
 */
#include "nqFile.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include "NqFd.h"
#include "nqIo.h"
#include "nqPath.h"
#include "nqPathView.h"

namespace
{

constexpr size_t kCopyPiece = 1024;

int sizeOf(const struct stat &st)
{
	// st_size is an off_t, so a 3 GiB file gives -1 with EOVERFLOW rather than a truncated int.
	if (st.st_size > INT_MAX) {
		errno = EOVERFLOW;
		return -1;
	}
	return static_cast<int>(st.st_size);
}

/*
 * Empties the destination as opening it with O_TRUNC would, but only once
 * it is known to be another file than the source.
 */
bool truncateOther(int in, int out)
{
	struct stat from, to;
	if (fstat(in, &from) < 0 || fstat(out, &to) < 0)
		return false;
	// The same device and inode mean both paths name one file, perhaps through a link. Truncating
	// it would empty the source before the first read.
	if (from.st_dev == to.st_dev && from.st_ino == to.st_ino) {
		errno = EINVAL;
		return false;
	}
	// Only a regular destination is emptied; a device or FIFO is written as it is.
	return !S_ISREG(to.st_mode) || ftruncate(out, 0) == 0;
}

unsigned twoDigits(int value)
{
	return static_cast<unsigned>(value) % 100u;
}

int notSupported()
{
	errno = ENOTSUP;
	return -1;
}

} /* namespace */

int nqFileSize(const char *path)
{
	struct stat st;
	if (!path || stat(nqPathResolve(path).c_str(), &st) < 0)
		return -1;
	return sizeOf(st);
}

int nqFileSizeByFd(int fd)
{
	struct stat st;
	if (fstat(fd, &st) < 0)
		return -1;
	return sizeOf(st);
}

int nqFileTimeGet(const char *path, int *modified, int *second)
{
	struct stat st;
	if (!path || stat(nqPathResolve(path).c_str(), &st) < 0)
		return -1;
	if (modified)
		*modified = static_cast<int>(st.st_mtime);
	// Sub-second time is not reported, and `modified` is st_mtime narrowed to int.
	if (second)
		*second = 0;
	return 0;
}

int nqFileStat(const char *path, NqFileStat_s *out)
{
	struct stat st;
	if (!path || !out || stat(nqPathResolve(path).c_str(), &st) < 0)
		return -1;
	if (static_cast<unsigned long long>(st.st_size) > UINT32_MAX) {
		errno = EOVERFLOW;
		return -1;
	}

	uint16_t flags = 0;
	if (S_ISDIR(st.st_mode))
		flags |= NQ_FILE_DIRECTORY;
	else if (S_ISREG(st.st_mode))
		flags |= NQ_FILE_REGULAR;
	if (st.st_mode & S_IRUSR)
		flags |= NQ_FILE_OWNER_READ;
	if (st.st_mode & S_IWUSR)
		flags |= NQ_FILE_OWNER_WRITE;
	if (st.st_mode & S_IXUSR)
		flags |= NQ_FILE_OWNER_EXEC;
	// The test is on the path as the caller gave it, so "..", "./x" and ".hidden" all set the bit.
	if (path[0] == '.')
		flags |= NQ_FILE_DOT;

	struct tm local = {};
	// A failure here leaves `out` untouched, because it is cleared only after every value is
	// known.
	if (!localtime_r(&st.st_mtime, &local))
		return -1;

	memset(out, 0, sizeof(*out));
	out->flags = flags;
	out->size = static_cast<uint32_t>(st.st_size);
	/* Every field is in range; the modulus only tells the compiler so. */
	snprintf(out->time, sizeof(out->time), "%02u:%02u:%02u", twoDigits(local.tm_hour),
		 twoDigits(local.tm_min), twoDigits(local.tm_sec));
	snprintf(out->date, sizeof(out->date), "%02u/%02u/%04u", twoDigits(local.tm_mon + 1),
		 twoDigits(local.tm_mday), static_cast<unsigned>(local.tm_year + 1900) % 10000u);
	out->month = static_cast<uint8_t>(local.tm_mon + 1);
	out->day = static_cast<uint8_t>(local.tm_mday);
	out->year = static_cast<uint16_t>(local.tm_year + 1900);
	out->hour = static_cast<uint8_t>(local.tm_hour);
	out->minute = static_cast<uint8_t>(local.tm_min);
	out->second = static_cast<uint8_t>(local.tm_sec);
	return 0;
}

int nqFileSystemStat(const char *path, NqFsStat_s *out)
{
	struct statvfs vfs;
	if (!path || !out || statvfs(nqPathResolve(path).c_str(), &vfs) < 0)
		return -1;
	// Checked before anything is stored, so an overflow leaves `out` unchanged.
	if (vfs.f_frsize > UINT32_MAX || vfs.f_blocks > UINT32_MAX || vfs.f_bavail > UINT32_MAX) {
		errno = EOVERFLOW;
		return -1;
	}
	out->reserved = 0;
	out->blockSize = static_cast<uint32_t>(vfs.f_frsize);
	out->blocks = static_cast<uint32_t>(vfs.f_blocks);
	out->blocksAvailable = static_cast<uint32_t>(vfs.f_bavail);
	return 0;
}

int nqFileCopy(const char *source, const char *destination)
{
	if (!source || !destination)
		return -1;

	NqFd in(open(nqPathResolve(source).c_str(), O_RDONLY | O_CLOEXEC | nqPathNoFollow(source)));
	if (!in.valid())
		return -1;
	// Opened without O_TRUNC; truncation waits for truncateOther. The 0644 mode is further reduced
	// by the umask.
	NqFd out(open(nqPathResolve(destination).c_str(),
		      O_WRONLY | O_CREAT | O_CLOEXEC | nqPathNoFollow(destination), 0644));
	if (!out.valid())
		return -1;
	if (!truncateOther(in.get(), out.get()))
		return -1;

	// Copies in 1024-byte pieces until a read returns 0. A failure partway leaves the bytes
	// written so far in the destination.
	char piece[kCopyPiece];
	for (;;) {
		ssize_t n = nqIoRead(in.get(), piece, sizeof(piece));
		if (n < 0)
			return -1;
		if (n == 0)
			break;
		if (!nqIoWriteAll(out.get(), piece, static_cast<size_t>(n)))
			return -1;
	}
	return out.release() < 0 ? -1 : 0;
}

int nqFileDelete(const char *path)
{
	if (!path)
		return -1;
	return unlink(nqPathResolve(path).c_str());
}

int nqFileReadLink(const char *path, char *buf, int size)
{
	if (!path || !buf || size <= 0) {
		errno = EINVAL;
		return -1;
	}
	char target[PATH_MAX];
	// readlink writes no terminator, so one byte is held back for the one nqPathDeviceView needs.
	ssize_t n = readlink(nqPathResolve(path).c_str(), target, sizeof(target) - 1);
	if (n < 0)
		return -1;
	target[n] = '\0';

	std::string device = nqPathDeviceView(target);
	// Copies the shorter of the two, unterminated: a 12-byte device path with size 8 copies 8
	// bytes and returns 8.
	size_t length = device.size() < static_cast<size_t>(size) ? device.size()
								  : static_cast<size_t>(size);
	memcpy(buf, device.data(), length);
	return static_cast<int>(length);
}

int nqFileSymLink(const char *target, const char *path)
{
	if (!target || !path)
		return -1;
	return symlink(nqPathResolve(target).c_str(), nqPathResolve(path).c_str());
}

int nqFdSetCloexecFlag(int fd, int on)
{
	int flags = fcntl(fd, F_GETFD);
	if (flags < 0)
		return -1;
	// Read, modify, write, so the other descriptor flags are kept.
	flags = on ? (flags | FD_CLOEXEC) : (flags & ~FD_CLOEXEC);
	return fcntl(fd, F_SETFD, flags);
}

int nqFileStatAttrib(const char *path)
{
	if (path) {
		NqFd fd(open(nqPathResolve(path).c_str(),
			     O_RDONLY | O_CLOEXEC | nqPathNoFollow(path)));
	}
	// Whatever the open did, the result is -1 with errno ENOTSUP.
	return notSupported();
}

int nqFileTimeSet(const char *path)
{
	return nqFileStatAttrib(path);
}

int nqFileFStatAttrib(int)
{
	return notSupported();
}

int nqFileFTimeSet(int)
{
	return notSupported();
}
