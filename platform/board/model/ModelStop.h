/*
 * Ends the board model that serves a board tree, and no other process.
 * The model is asked over the tree's control socket to end itself, so no
 * process id kept in a file is ever signalled, and the socket's mode
 * decides who may ask.  Only should it not end in time is it killed,
 * through a pidfd of the process that listens and answered on the socket,
 * and only when that process runs this build's program.
 */
#ifndef BOARD_MODEL_STOP_H
#define BOARD_MODEL_STOP_H

#include <string>

enum class ModelStop {
	/* It ended as asked, or none was running. */
	Stopped,
	/* It did not end in time and was killed; its mount is left to the caller. */
	Killed,
	/*
	 * The socket could not be reached, the model did not answer in time,
	 * another program answers on the socket, or the model would not end.
	 */
	Failed,
};

/*
 * `askMs` bounds the whole exchange on the socket, `waitMs` the wait for
 * the model to end once it has said it will.  A model is killed only when
 * it runs `program`.
 */
ModelStop stopModel(const std::string &socketPath, int askMs, int waitMs,
		    const std::string &program);

#endif
