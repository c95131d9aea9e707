/*
 * Maps device paths onto the host by prefixing ZOL_ROOT, except for host-owned paths and relative
 * ones. It also puts the tree's bin directory first on PATH.
 */
#include "nqPath.h"

#include <stdlib.h>
#include <string.h>

namespace
{

/* The host's own files, shared by every board tree. */
bool isHostPath(const char *path)
{
	if (!strcmp(path, "/dev/null") || !strcmp(path, "/dev/tty"))
		return true;
	// Matches "/proc" and what lies below it, but not a sibling such as "/procfs".
	return !strncmp(path, "/proc", 5) && (path[5] == '\0' || path[5] == '/');
}

const char *rootDir()
{
	const char *root = getenv("ZOL_ROOT");
	return root && root[0] ? root : nullptr;
}

} /* namespace */

std::string nqPathResolve(const char *devicePath)
{
	if (!devicePath)
		return std::string();

	const char *root = rootDir();
	if (!root || devicePath[0] != '/' || isHostPath(devicePath))
		return devicePath;

	std::string path(root);
	// Trailing slashes are dropped so the join has one slash: root "/board/" with "/etc/x" gives
	// "/board/etc/x".
	while (path.size() > 1 && path.back() == '/')
		path.pop_back();
	path += devicePath;
	return path;
}

void nqPathSetupEnv()
{
	const char *root = rootDir();
	if (!root)
		return;

	std::string path(root);
	path += "/bin";
	const char *current = getenv("PATH");
	if (current && current[0]) {
		path += ':';
		path += current;
	}
	setenv("PATH", path.c_str(), 1);
}
