#include "WebFile.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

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

long webReadFile(const char *devicePath, std::unique_ptr<unsigned char[]> &body)
{
	body.reset();
	std::string path = nqPathResolve(devicePath);
	int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return -1;

	/*
	 * Size the buffer by the file, so that a small snapshot costs no more
	 * than itself; what is not a regular file says nothing true of its
	 * size and gets the whole limit.
	 */
	struct stat st;
	size_t size = kWebFileMax;
	if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (unsigned long long)st.st_size < size)
		size = (size_t)st.st_size;

	ssize_t n = 0;
	if (size != 0) {
		/* Not zeroed: only the bytes read are ever sent. */
		body.reset(new (std::nothrow) unsigned char[size]);
		/* A regular file gives all it has in one read; only a signal cuts it short. */
		if (body) {
			do {
				n = read(fd, body.get(), size);
			} while (n < 0 && errno == EINTR);
		}
	}
	close(fd);
	return n < 0 ? 0 : (long)n;
}
