/*
 * The main loop of both audio threads, from an encoder in Executing to the
 * moment it must be taken back to Loaded.  One wait on the three pipes
 * without a time-out, then in this order: an event (an end or an error ends
 * the loop), a returned output buffer (sent to the UDP bridge while the
 * stream is on, emptied, given back unless it ended the stream), a returned
 * input buffer (filled from the capture device and given back), and the
 * component's state (Idle ends the loop).
 *
 * The steps only one daemon takes are hooks; a null hook is a step not
 * taken.
 */
#ifndef MEDIA_COMMON_AENC_LOOP_H
#define MEDIA_COMMON_AENC_LOOP_H

#include <atomic>

#include "aenc_client.h"

struct AENC_LoopSteps {
	/* Non-zero while the encoded audio is to be sent. */
	const std::atomic<int> *streaming;
	/* Before each wait; no component call is made from the wait's start. */
	void (*beforeWait)();
	/* After the event; false ends the loop. */
	bool (*afterEvent)();
	/* A returned output buffer, before it is sent. */
	void (*outputReturned)(const OMX_BUFFERHEADERTYPE *out);
	/* An output buffer about to go back to the encoder. */
	void (*outputResubmitting)(OMX_BUFFERHEADERTYPE *out);
	/* After the state is read at the end of a pass that goes on. */
	void (*passEnded)();
};

void AENC_RunLoop(AENC_Client *client, const AENC_LoopSteps &steps);

#endif
