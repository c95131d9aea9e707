/*
 * Keeps the process's board pointer and the open, transfer and close helpers that every task uses.
 * board() falls back to a static SysfsBoardFiles while no test board is set.
 */
#include "BoardFiles.h"

#include <string.h>

#include <atomic>

#include "SysfsBoardFiles.h"

namespace
{

// Null means the sysfs board. It is atomic so that board() never loads half of a pointer that
// setBoard is storing.
std::atomic<BoardFiles *> gBoard(nullptr);

} /* namespace */

BoardFiles::~BoardFiles() = default;

bool BoardFiles::write(const char *devicePath, const void *data, size_t length)
{
	// The unique_ptr closes the attribute on return, so each call makes exactly one store.
	std::unique_ptr<BoardFile> file = open(devicePath, BoardFile::Write);
	if (!file)
		return false;
	return file->write(data, length) >= 0;
}

bool BoardFiles::write(const char *devicePath, const char *text)
{
	return write(devicePath, text, strlen(text));
}

int BoardFiles::read(const char *devicePath, void *buffer, size_t length)
{
	std::unique_ptr<BoardFile> file = open(devicePath, BoardFile::Read);
	if (!file)
		return -1;
	return file->read(buffer, length);
}

BoardFiles &BoardFiles::board()
{
	static SysfsBoardFiles sysfs;
	BoardFiles *files = gBoard.load();
	return files ? *files : sysfs;
}

void BoardFiles::setBoard(BoardFiles *files)
{
	gBoard.store(files);
}
