/*
 * Reports file-system capacity through statvfs and empties the user directory; nqDiskClean reads
 * every name through nqDirRead and closes the directory before it removes anything.
 */
#include "nqDisk.h"

#include <stdio.h>
#include <string>
#include <sys/statvfs.h>
#include <vector>

#include "nqDir.h"
#include "nqPath.h"

namespace
{

bool fileSystemOf(const char *path, struct statvfs *vfs)
{
	return path && statvfs(nqPathResolve(path).c_str(), vfs) == 0;
}

} /* namespace */

uint64_t nqDiskPathSize(const char *path)
{
	struct statvfs vfs;
	if (!fileSystemOf(path, &vfs))
		return 0;
	// f_frsize is the unit of the block counts. It is widened to 64 bits before the multiply, so
	// large file systems do not wrap.
	return static_cast<uint64_t>(vfs.f_frsize) * vfs.f_blocks;
}

uint64_t nqDiskPathFree(const char *path)
{
	struct statvfs vfs;
	if (!fileSystemOf(path, &vfs))
		return 0;
	return static_cast<uint64_t>(vfs.f_frsize) * vfs.f_bavail;
}

uint64_t nqDiskSize()
{
	return nqDiskPathSize(NQ_USER_DIR) + nqDiskPathSize("/");
}

uint64_t nqDiskFree()
{
	return nqDiskPathFree(NQ_USER_DIR);
}

int nqDiskClean()
{
	NqDir_s dir;
	if (nqDirOpen(NQ_USER_DIR, &dir) < 0)
		return -1;
	std::vector<std::string> names;
	NqDirEntry_s entry = {};
	while (nqDirRead(&dir, &entry) == 0)
		names.push_back(entry.name);
	nqDirClose(&dir);

	bool stayed = false;
	for (const std::string &name : names) {
		// NQ_USER_DIR ends in "/", so "a.txt" becomes "/opt/zol/user/a.txt" before it is resolved.
		// remove() fails on "." and "..", and those failures are ignored.
		std::string path = nqPathResolve((NQ_USER_DIR + name).c_str());
		if (remove(path.c_str()) < 0 && name != "." && name != "..")
			stayed = true;
	}
	// The token is removed even when entries stayed, but its result is returned only when none
	// stayed.
	int rc = remove(nqPathResolve(NQ_USER_PARENT_DIR "PROG.TKN").c_str());
	return stayed ? -1 : rc;
}
