/* Disk space of the OS layer.  Paths are device paths (see nqPathResolve). */
#ifndef NQ_DISK_H
#define NQ_DISK_H

#include <stdint.h>

/* The user directory and its parent, which holds the program token "PROG.TKN". */
#define NQ_USER_DIR "/opt/zol/user/"
#define NQ_USER_PARENT_DIR "/opt/zol/"

/* Bytes of the file system holding `path`; 0 on error. */
uint64_t nqDiskPathSize(const char *path);
/* Bytes of it available to unprivileged users; 0 on error. */
uint64_t nqDiskPathFree(const char *path);

/* Size of the user directory's file system plus that of "/" (a failing part counts 0). */
uint64_t nqDiskSize();
/* Bytes available in the user directory's file system; 0 on error. */
uint64_t nqDiskFree();

/*
 * Removes every entry of the user directory, then the program token.  -1
 * when the user directory cannot be opened or an entry in it stays; else
 * the result of removing the token.
 */
int nqDiskClean();

#endif
