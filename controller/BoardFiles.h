/* Access to the board's attribute files (sysfs and GPIO values). */
#ifndef BOARD_FILES_H
#define BOARD_FILES_H

#include <stddef.h>

#include <memory>

#include "BoardFile.h"

/*
 * The tasks reach every board attribute through the process's BoardFiles,
 * by device path.  An attribute that does not exist does not open: nothing
 * is ever created.  Tests replace the board with a recording one.
 */
class BoardFiles
{
public:
	virtual ~BoardFiles();

	/* The open attribute, or null when it does not open. */
	virtual std::unique_ptr<BoardFile> open(const char *devicePath,
						BoardFile::Access access) = 0;

	/*
	 * Opens for writing, writes `length` bytes at once, closes; false when
	 * it did not open or the write failed.
	 */
	bool write(const char *devicePath, const void *data, size_t length);
	/* The same for a text, without its terminating zero. */
	bool write(const char *devicePath, const char *text);
	/*
	 * Opens for reading, reads at most `length` bytes at once, closes:
	 * the byte count, or -1 when it did not open or the read failed.
	 */
	int read(const char *devicePath, void *buffer, size_t length);

	/* The board of this process: its sysfs files unless a test set another. */
	static BoardFiles &board();
	/* Replaces the board (null: the sysfs files again); not while tasks run. */
	static void setBoard(BoardFiles *files);
};

#endif
