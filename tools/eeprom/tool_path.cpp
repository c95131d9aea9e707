// SPDX-License-Identifier: GPL-2.0
#include "tool_path.h"

#include <stdlib.h>

std::string toolPathResolve(const char *path)
{
	const char *root = getenv("ZOL_ROOT");

	// Relative paths pass through unchanged. With ZOL_ROOT set to "/tmp/b", "/dev/x" becomes
	// "/tmp/b/dev/x".
	if (!root || !*root || path[0] != '/')
		return path;
	return std::string(root) + path;
}
