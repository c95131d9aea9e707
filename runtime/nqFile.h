/* Files of the OS layer.  Paths are device paths (see nqPathResolve). */
#ifndef NQ_FILE_H
#define NQ_FILE_H

#include <stdint.h>

/* Bits of NqFileStat_s::flags. */
constexpr uint16_t NQ_FILE_DIRECTORY = 0x01;
constexpr uint16_t NQ_FILE_REGULAR = 0x02;
constexpr uint16_t NQ_FILE_OWNER_READ = 0x04;
constexpr uint16_t NQ_FILE_OWNER_WRITE = 0x08;
constexpr uint16_t NQ_FILE_OWNER_EXEC = 0x10;
/* The path as given begins with ".". */
constexpr uint16_t NQ_FILE_DOT = 0x80;

/* A file's type, rights, size and local modification time. */
struct NqFileStat_s {
	uint16_t flags;
	uint32_t size;
	char time[10]; /* "hh:mm:ss" */
	char date[12]; /* "MM/DD/YYYY" */
	uint8_t month;
	uint8_t day;
	uint16_t year;
	uint8_t hour;
	uint8_t minute;
	uint8_t second;
};

/* The file system holding a path, in blocks. */
struct NqFsStat_s {
	uint32_t reserved; /* always 0 */
	uint32_t blockSize;
	uint32_t blocks;
	uint32_t blocksAvailable; /* to unprivileged users */
};

/* Size in bytes, or -1 (errno EOVERFLOW beyond the int range). */
int nqFileSize(const char *path);
int nqFileSizeByFd(int fd);

/* Modification time in seconds, and 0 for `second`; either may be null.  0, or -1. */
int nqFileTimeGet(const char *path, int *modified, int *second);

/* Fills `out`; 0, or -1 (errno EOVERFLOW for a size beyond 32 bits). */
int nqFileStat(const char *path, NqFileStat_s *out);

/* Fills `out`; 0, or -1 (errno EOVERFLOW for counts beyond 32 bits). */
int nqFileSystemStat(const char *path, NqFsStat_s *out);

/*
 * Copies `source` over `destination` (created 0644).  0, or -1 when either
 * cannot be opened, a read or write fails, or both name the same file.
 */
int nqFileCopy(const char *source, const char *destination);

int nqFileDelete(const char *path);

/*
 * As readlink(2): the target, unterminated, and its length.  A target
 * inside the board root reads back as the device path it was made from.
 */
int nqFileReadLink(const char *path, char *buf, int size);
/* As symlink(2); an absolute target is a device path too. */
int nqFileSymLink(const char *target, const char *path);

/* Sets or clears FD_CLOEXEC; fcntl's result. */
int nqFdSetCloexecFlag(int fd, int on);

/* Not supported: the path is opened and closed, and the result is -1. */
int nqFileStatAttrib(const char *path);
int nqFileTimeSet(const char *path);
/* Not supported: always -1. */
int nqFileFStatAttrib(int fd);
int nqFileFTimeSet(int fd);

#endif
