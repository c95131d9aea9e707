/*
 * Text reads and writes of sysfs attribute files, one system call each.
 * Paths are device paths (see nqPathResolve); a missing attribute does not
 * open, as on sysfs.
 */
#ifndef NQ_SYS_FILE_H
#define NQ_SYS_FILE_H

/* Reads at most `size` bytes once; the byte count (no terminator is added), or -1. */
int nqReadFromSysFile(const char *path, char *buf, int size);

/*
 * Writes the text without its terminator once; the byte count, or -1.  The
 * attribute keeps its old text when the write fails; a plain file whose old
 * tail cannot be cut after the text also counts as a failed write.
 */
int nqWriteToSysFile(const char *path, const char *text);

/*
 * Cuts a plain file after what has been written to `fd` so far, as an
 * attribute's store replaces its whole text.  Opening with truncation
 * would empty an attribute that then is not written at all, which sysfs
 * never does; an attribute that has no size to cut ignores it.  0, or -1
 * with errno when the file keeps a tail that it could not cut.
 */
int nqTruncateAtOffset(int fd);

#endif
