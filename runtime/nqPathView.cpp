/*
 * Reverses the ZOL_ROOT mapping for host paths, and picks O_NOFOLLOW for paths under "/tmp/".
 */
#include "nqPathView.h"

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>

std::string nqPathDeviceView(const std::string &hostPath)
{
	const char *env = getenv("ZOL_ROOT");
	if (!env || !env[0])
		return hostPath;

	std::string root(env);
	while (root.size() > 1 && root.back() == '/')
		root.pop_back();
	// With "/" as the root, host and device paths coincide.
	if (root == "/")
		return hostPath;
	if (hostPath == root)
		return "/";
	// Only a whole component matches: with root "/board", "/board/etc" gives "/etc", but
	// "/boardx/etc" comes back unchanged.
	if (hostPath.size() > root.size() && hostPath.compare(0, root.size(), root) == 0 &&
	    hostPath[root.size()] == '/')
		return hostPath.substr(root.size());
	return hostPath;
}

int nqPathNoFollow(const char *devicePath)
{
	return devicePath && !strncmp(devicePath, "/tmp/", 5) ? O_NOFOLLOW : 0;
}
