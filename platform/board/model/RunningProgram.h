/*
 * Whether a process runs a given program file.  A rebuild writes the
 * program anew under the same path while the old one still runs from the
 * file it started from, which the path no longer names.
 */
#ifndef BOARD_RUNNING_PROGRAM_H
#define BOARD_RUNNING_PROGRAM_H

#include <sys/types.h>

#include <string>

/*
 * True when `pid` runs the file at `program` (an absolute path without
 * links), or the file that stood at that path until it was replaced or
 * removed.  False when the process cannot be looked at.
 */
bool runsProgram(pid_t pid, const std::string &program);

/* The absolute path of the file this process runs; empty when unknown. */
std::string ownProgram();

#endif
