/* SPDX-License-Identifier: GPL-2.0 */
#ifndef ZOL_TOOLS_TOOL_PATH_H
#define ZOL_TOOLS_TOOL_PATH_H

#include <string>

/*
 * Maps an absolute device path into the board tree named by $ZOL_ROOT;
 * unset or empty means the real root.  Same rule as the runtime's path
 * helper, kept here so the tools stay free of the runtime library.
 */
std::string toolPathResolve(const char *path);

#endif /* ZOL_TOOLS_TOOL_PATH_H */
