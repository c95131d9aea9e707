/* Device paths on the host: the board's file system lives under $ZOL_ROOT. */
#ifndef NQ_PATH_H
#define NQ_PATH_H

#include <string>

/*
 * Returns the host path of an absolute device path: "$ZOL_ROOT" + path.
 * "/dev/null", "/dev/tty" and everything under "/proc" are the host's own
 * and are returned unchanged, as are relative paths and every path when
 * ZOL_ROOT is unset or empty.  The environment is read on every call.
 */
std::string nqPathResolve(const char *devicePath);

/*
 * Puts "$ZOL_ROOT/bin" first on PATH when ZOL_ROOT is set, so that the
 * commands a program runs by name resolve inside the board tree.  Programs
 * call it once at start, before any thread is spawned.
 */
void nqPathSetupEnv();

#endif
