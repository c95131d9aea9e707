/*
 * Text reads and writes of sysfs attribute files, one system call each.
 * Paths are device paths (see nqPathResolve); a missing attribute does not
 * open, as on sysfs.
 */
#ifndef NQ_SYS_FILE_H
#define NQ_SYS_FILE_H

/* Reads at most `size` bytes once; the byte count (no terminator is added), or -1. */
int nqReadFromSysFile(const char *path, char *buf, int size);

/* Writes the text without its terminator once; the byte count, or -1. */
int nqWriteToSysFile(const char *path, const char *text);

#endif
