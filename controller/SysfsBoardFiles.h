/* The board's attribute files as the kernel (or the board tree) has them. */
#ifndef SYSFS_BOARD_FILES_H
#define SYSFS_BOARD_FILES_H

#include "BoardFiles.h"

/*
 * Device paths are resolved under $ZOL_ROOT.  Reads open read-only; writes
 * open write-only and truncating, never creating, so that a missing
 * attribute stays missing.
 */
class SysfsBoardFiles : public BoardFiles
{
public:
	std::unique_ptr<BoardFile> open(const char *devicePath, BoardFile::Access access) override;
};

#endif
