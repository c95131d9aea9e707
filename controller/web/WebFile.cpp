#include "WebFile.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include "nqPath.h"

bool webPathHasParentRef(const char *path)
{
	for (const char *p = path; *p;) {
		const char *end = strchr(p, '/');
		size_t len = end ? (size_t)(end - p) : strlen(p);
		if (len == 2 && p[0] == '.' && p[1] == '.')
			return true;
		if (!end)
			break;
		p = end + 1;
	}
	return false;
}

long webReadFileOnce(const char *devicePath, unsigned char *buf, size_t max)
{
	std::string path = nqPathResolve(devicePath);
	int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return -1;

	/* A regular file gives all it has in one read; only a signal cuts it short. */
	ssize_t n;
	do {
		n = read(fd, buf, max);
	} while (n < 0 && errno == EINTR);
	close(fd);
	return n < 0 ? 0 : (long)n;
}
