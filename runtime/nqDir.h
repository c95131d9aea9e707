/*
 * Directories of the OS layer.  Paths are device paths (see nqPathResolve);
 * every directory a function opens is closed before it returns.
 */
#ifndef NQ_DIR_H
#define NQ_DIR_H

#include <dirent.h>

/* Entry types of NqDirEntry_s::type. */
constexpr int NQ_DIR_UNKNOWN = 0;
constexpr int NQ_DIR_BLOCK = 1;
constexpr int NQ_DIR_CHAR = 2;
constexpr int NQ_DIR_DIRECTORY = 3;
constexpr int NQ_DIR_FIFO = 4;
constexpr int NQ_DIR_LINK = 5;
constexpr int NQ_DIR_REGULAR = 6;
constexpr int NQ_DIR_SOCKET = 7;

/* The most nqDirGet writes, terminator included. */
constexpr int NQ_DIR_GET_SIZE = 255;

struct NqDir_s {
	DIR *stream;
};

struct NqDirEntry_s {
	char name[256];
	int type;
};

/* Opens the directory into `dir`; 0, or -1. */
int nqDirOpen(const char *path, NqDir_s *dir);
int nqDirClose(NqDir_s *dir);

/*
 * The next entry, "." and ".." included; -1 at the end.  An entry of a type
 * without a code keeps the type code `entry` had.
 */
int nqDirRead(NqDir_s *dir, NqDirEntry_s *entry);

/* Creates the directory with mode 0755. */
int nqDirMake(const char *path);
/* Removes an empty directory. */
int nqDirRemove(const char *path);

/*
 * Removes the directory with everything below it; links below it are
 * removed, never followed, and a link in the directory's place is refused.
 * 0, or -1.
 */
int nqDirDelete(const char *path);
int nqDirRemoveRecursively(const char *path);

/*
 * Removes every entry of the directory ("." and ".." are tried as well and
 * stay).  -1 when it cannot be opened or an entry other than those two stays.
 */
int nqDirClean(const char *path);

/*
 * Copies every regular file of `source` into `destination`; subdirectories
 * are skipped.  -1 when the source cannot be opened, an entry cannot be
 * examined or a copy fails; else 0.
 */
int nqDirCopy(const char *source, const char *destination);

/* Writes each entry name and "\n" to `fd`; 0, or -1. */
int nqDirList(int fd, const char *path);

/* Changes the working directory. */
int nqDirChange(const char *path);
/* The working directory as a device path, at most NQ_DIR_GET_SIZE bytes; 0, or -1. */
int nqDirGet(char *buf);

#endif
