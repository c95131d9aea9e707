/*
 * Ends the board model that serves a board tree, and no other process.
 * The model is asked over the tree's control socket to end itself, so no
 * process id kept in a file is ever signalled.  Only should it not end in
 * time is it killed, through a pidfd of the process that answered on the
 * socket, and only when that process runs this very program.
 */
#ifndef BOARD_MODEL_STOP_H
#define BOARD_MODEL_STOP_H

#include <string>

enum class ModelStop {
	/* It ended as asked, or none was running. */
	Stopped,
	/* It did not end in time and was killed; its mount is left to the caller. */
	Killed,
	/* Another program answers on the socket, or the model would not end. */
	Failed,
};

ModelStop stopModel(const std::string &socketPath, int waitMs);

#endif
