/*
 * One run of an audio thread's encoder, as both daemons make it: the start
 * (aenc_start.h), the main loop (aenc_loop.h), then back to Loaded
 * (aenc_teardown.h), each stage entered only as far as the start got.
 */
#ifndef MEDIA_COMMON_AENC_RUN_H
#define MEDIA_COMMON_AENC_RUN_H

#include "aenc_start.h"
#include "common/aenc_loop.h"

/*
 * client: zeroed, owned by the caller.  True when the client holds a
 * component handle, which the caller frees next.
 */
bool AENC_RunEncoder(AENC_Client *client, const AENC_StartSettings &settings,
		     const AENC_StartSteps &start, const AENC_LoopSteps &loop);

#endif
