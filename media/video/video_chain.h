/*
 * The video chain of both daemons: capture -> deinterlacer/scaler -> H.264
 * encoder, and the scaler's second output -> display.  VideoChainBuild
 * takes it to Executing, VideoChainTearDown back to nothing; the threads
 * that run on it in between are the daemon's own.
 *
 * A failed step prints its line and returns false at once: what was built
 * stays as it is, and threads that run keep their records.
 */
#ifndef MEDIA_VIDEO_VIDEO_CHAIN_H
#define MEDIA_VIDEO_VIDEO_CHAIN_H

#include <pthread.h>

#include "video/ilclient.h"
#include "video/ilclient_params.h"

struct VideoChainHooks {
	const IL_ClientParamSettings &params;
	/*
	 * Called with true before the handles are created and before they are
	 * freed, with false once that is done; null when nobody has to know.
	 */
	void (*handleRegion)(bool inside);
};

/* Sets the client's callbacks, creates, sets up, wires and starts the chain. */
bool VideoChainBuild(IL_Client *app, const VideoChainHooks &hooks);

/*
 * Ends the connect tasks and the task that takes the encoded stream (both
 * started by the daemon), takes the components to Loaded, frees buffers and
 * handles and closes the recording file.  The client itself stays.
 */
bool VideoChainTearDown(IL_Client *app, const VideoChainHooks &hooks);

/*
 * Frees the handles that a failed VideoChainBuild left, so that the client
 * can be de-initialised: no buffer has moved yet and no thread runs on the
 * records.  False when a handle could not be freed: its callbacks may
 * still reach the client's records, which must then stay.
 */
bool VideoChainAbandon(IL_Client *app, const VideoChainHooks &hooks);

/* Attributes, when given, are reset to the defaults first. */
bool VideoChainStartThread(pthread_t *id, pthread_attr_t *attr, void *(*body)(void *), void *arg);

#endif
