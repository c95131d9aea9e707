/*
 * Takes an exclusive, non-blocking flock on a lock file so that only one console runs; the
 * descriptor stays open, so the lock lasts as long as the process.
 */
#include "ConsoleLock.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

#include "nqPath.h"

const char *const ConsoleLock::kPath = "/tmp/zolsh.lock";

bool ConsoleLock::acquire()
{
	std::string path = nqPathResolve(kPath);
	// O_NOFOLLOW makes the open fail when the path is a symbolic link.
	int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
	if (fd < 0) {
		fprintf(stderr, "zolsh: cannot open the console lock [%s]: %s\n", path.c_str(),
			strerror(errno));
		return false;
	}

	int ret;
	do {
		ret = flock(fd, LOCK_EX | LOCK_NB);
	} while (ret != 0 && errno == EINTR);
	if (ret != 0) {
		// EWOULDBLOCK means another process holds the lock; any other errno is reported with its
		// text.
		if (errno == EWOULDBLOCK)
			fprintf(stderr, "zolsh: another console is already running\n");
		else
			fprintf(stderr, "zolsh: cannot lock [%s]: %s\n", path.c_str(),
				strerror(errno));
		close(fd);
		return false;
	}

	/* Held until the process ends: the descriptor is never closed. */
	return true;
}
