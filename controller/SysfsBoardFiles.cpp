#include "SysfsBoardFiles.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "nqPath.h"
#include "nqSysFile.h"

namespace
{

class SysfsFile : public BoardFile
{
public:
	explicit SysfsFile(int fd) : fd_(fd) {}
	~SysfsFile() override { ::close(fd_); }

	SysfsFile(const SysfsFile &) = delete;
	SysfsFile &operator=(const SysfsFile &) = delete;

	int write(const void *data, size_t length) override
	{
		ssize_t n;
		do {
			n = ::write(fd_, data, length);
		} while (n < 0 && errno == EINTR);
		/*
		 * Only a store empties the rest of a plain file: an attribute
		 * opened and left unwritten keeps its text, as on sysfs.  A
		 * tail that stays makes the store a failed one.
		 */
		if (n >= 0 && nqTruncateAtOffset(fd_) < 0)
			return -1;
		return (int)n;
	}

	int read(void *buffer, size_t length) override
	{
		ssize_t n;
		do {
			n = ::read(fd_, buffer, length);
		} while (n < 0 && errno == EINTR);
		return (int)n;
	}

private:
	int fd_;
};

} /* namespace */

std::unique_ptr<BoardFile> SysfsBoardFiles::open(const char *devicePath, BoardFile::Access access)
{
	int flags = access == BoardFile::Write ? O_WRONLY : O_RDONLY;
	int fd;
	do {
		fd = ::open(nqPathResolve(devicePath).c_str(), flags | O_CLOEXEC);
	} while (fd < 0 && errno == EINTR);
	if (fd < 0)
		return nullptr;
	return std::make_unique<SysfsFile>(fd);
}
