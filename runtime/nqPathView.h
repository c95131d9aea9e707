/* What the file services need beyond nqPathResolve. */
#ifndef NQ_PATH_VIEW_H
#define NQ_PATH_VIEW_H

#include <string>

/*
 * The device path of a host path inside $ZOL_ROOT, the reverse of
 * nqPathResolve; a path outside the root is returned unchanged.
 */
std::string nqPathDeviceView(const std::string &hostPath);

/* O_NOFOLLOW for a device path under "/tmp", where anyone may plant a link; else 0. */
int nqPathNoFollow(const char *devicePath);

#endif
