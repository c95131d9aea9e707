/*
 * Maps device paths to host paths with nqPathResolve and then calls POSIX directly. The bulk
 * operations first collect a directory's names with listNames, which closes the stream, and only
 * then remove, copy or print. Recursive deletion walks by descriptor with openat and unlinkat, so
 * each level is reached relative to its parent rather than through a rebuilt path string.
 */
#include "nqDir.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "nqFile.h"
#include "nqIo.h"
#include "nqPath.h"
#include "nqPathView.h"

namespace
{

// Once fdopendir succeeds, the stream owns the descriptor and closedir closes it, so only the
// failure path closes it by hand.
DIR *openStream(int parent, const char *path, int extraFlags)
{
	int fd = openat(parent, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | extraFlags);
	if (fd < 0)
		return nullptr;
	DIR *stream = fdopendir(fd);
	if (!stream)
		close(fd);
	return stream;
}

/* Entry names of a directory, read before anything in it changes. */
bool listNames(int parent, const char *path, int extraFlags, std::vector<std::string> *names)
{
	DIR *stream = openStream(parent, path, extraFlags);
	if (!stream)
		return false;
	// readdir returns null both at the end and on error; clearing errno first is what tells the
	// two apart.
	errno = 0;
	while (struct dirent *e = readdir(stream))
		names->push_back(e->d_name);
	bool ok = errno == 0;
	closedir(stream);
	return ok;
}

bool isDot(const std::string &name)
{
	return name == "." || name == "..";
}

std::string join(const std::string &dir, const std::string &name)
{
	return dir + "/" + name;
}

/* Removes `name` in `parent` and all below it, without following links. */
bool removeTree(int parent, const char *name)
{
	// Files and symbolic links go at once; a directory fails with EISDIR on Linux or EPERM under
	// POSIX and falls through to the recursive path.
	if (unlinkat(parent, name, 0) == 0)
		return true;
	if (errno != EISDIR && errno != EPERM)
		return false;

	// O_NOFOLLOW refuses a link that has taken the directory's place. Each level keeps one
	// descriptor open while it recurses.
	int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
	if (fd < 0)
		return false;
	std::vector<std::string> names;
	// A listing failure is remembered, but the names that were read are still removed.
	bool ok = listNames(fd, ".", 0, &names);
	for (const std::string &entry : names)
		if (!isDot(entry) && !removeTree(fd, entry.c_str()))
			ok = false;
	close(fd);
	// The directory is removed only after its descriptor is closed. The result is true only when
	// every child and the directory itself went.
	return unlinkat(parent, name, AT_REMOVEDIR) == 0 && ok;
}

int typeCode(unsigned char type, int previous)
{
	switch (type) {
	case DT_UNKNOWN:
		return NQ_DIR_UNKNOWN;
	case DT_BLK:
		return NQ_DIR_BLOCK;
	case DT_CHR:
		return NQ_DIR_CHAR;
	case DT_DIR:
		return NQ_DIR_DIRECTORY;
	case DT_FIFO:
		return NQ_DIR_FIFO;
	case DT_LNK:
		return NQ_DIR_LINK;
	case DT_REG:
		return NQ_DIR_REGULAR;
	case DT_SOCK:
		return NQ_DIR_SOCKET;
	// Types without a code return `previous`, which nqDirRead takes from the entry.
	default:
		return previous;
	}
}

} /* namespace */

int nqDirOpen(const char *path, NqDir_s *dir)
{
	if (!path || !dir)
		return -1;
	dir->stream = openStream(AT_FDCWD, nqPathResolve(path).c_str(), 0);
	return dir->stream ? 0 : -1;
}

int nqDirClose(NqDir_s *dir)
{
	if (!dir || !dir->stream)
		return -1;
	int rc = closedir(dir->stream);
	dir->stream = nullptr;
	return rc;
}

int nqDirRead(NqDir_s *dir, NqDirEntry_s *entry)
{
	if (!dir || !dir->stream || !entry)
		return -1;
	struct dirent *e = readdir(dir->stream);
	if (!e)
		return -1;
	snprintf(entry->name, sizeof(entry->name), "%s", e->d_name);
	entry->type = typeCode(e->d_type, entry->type);
	return 0;
}

int nqDirMake(const char *path)
{
	if (!path)
		return -1;
	return mkdir(nqPathResolve(path).c_str(), 0755);
}

int nqDirRemove(const char *path)
{
	if (!path)
		return -1;
	return rmdir(nqPathResolve(path).c_str());
}

int nqDirDelete(const char *path)
{
	if (!path)
		return -1;
	std::string host = nqPathResolve(path);
	struct stat st;
	// lstat, not stat, so a link in the directory's place is seen as a link and refused with
	// ENOTDIR.
	if (lstat(host.c_str(), &st) < 0)
		return -1;
	if (!S_ISDIR(st.st_mode)) {
		errno = ENOTDIR;
		return -1;
	}
	return removeTree(AT_FDCWD, host.c_str()) ? 0 : -1;
}

int nqDirRemoveRecursively(const char *path)
{
	return nqDirDelete(path);
}

int nqDirClean(const char *path)
{
	if (!path)
		return -1;
	std::string host = nqPathResolve(path);
	std::vector<std::string> names;
	if (!listNames(AT_FDCWD, host.c_str(), 0, &names))
		return -1;

	int rc = 0;
	// remove() removes only empty subdirectories, so a non-empty one stays and makes the result
	// -1; the failures on "." and ".." are ignored.
	for (const std::string &name : names)
		if (remove(join(host, name).c_str()) < 0 && !isDot(name))
			rc = -1;
	return rc;
}

int nqDirCopy(const char *source, const char *destination)
{
	if (!source || !destination)
		return -1;
	std::string host = nqPathResolve(source);
	std::vector<std::string> names;
	if (!listNames(AT_FDCWD, host.c_str(), 0, &names))
		return -1;

	for (const std::string &name : names) {
		struct stat st;
		// stat follows links, so a link to a regular file is copied. stat gets the host path,
		// while nqFileCopy gets device paths because it resolves them itself. The first failure
		// stops the loop, and earlier copies stay.
		if (stat(join(host, name).c_str(), &st) < 0)
			return -1;
		if (!S_ISREG(st.st_mode))
			continue;
		if (nqFileCopy(join(source, name).c_str(), join(destination, name).c_str()) < 0)
			return -1;
	}
	return 0;
}

int nqDirList(int fd, const char *path)
{
	if (!path)
		return -1;
	std::vector<std::string> names;
	if (!listNames(AT_FDCWD, nqPathResolve(path).c_str(), 0, &names))
		return -1;
	// The names come in readdir order, "." and ".." included; a failed write stops the listing and
	// leaves the lines already written.
	for (const std::string &name : names) {
		std::string line = name + "\n";
		if (!nqIoWriteAll(fd, line.data(), line.size()))
			return -1;
	}
	return 0;
}

int nqDirChange(const char *path)
{
	if (!path)
		return -1;
	return chdir(nqPathResolve(path).c_str());
}

int nqDirGet(char *buf)
{
	if (!buf)
		return -1;
	char cwd[PATH_MAX];
	if (!getcwd(cwd, sizeof(cwd)))
		return -1;
	std::string device = nqPathDeviceView(cwd);
	// The terminator must fit as well: a 254-byte path is copied, while a 255-byte path gives
	// ERANGE.
	if (device.size() >= static_cast<size_t>(NQ_DIR_GET_SIZE)) {
		errno = ERANGE;
		return -1;
	}
	memcpy(buf, device.c_str(), device.size() + 1);
	return 0;
}
