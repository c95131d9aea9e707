/*
 * Runs the audio encoder's loop: each pass blocks in select on the event, output-buffer and
 * input-buffer pipes, then serves whichever are readable in that fixed order and rereads the
 * component state. The loop ends on an end or error event, a hook returning false, or an
 * end-of-stream output buffer. A failed FillThisBuffer or EmptyThisBuffer, a select failure other
 * than EINTR, or a failed OMX_GetState also ends it. Otherwise it ends when the component reaches
 * Idle.
 */
#include "common/aenc_loop.h"

#include <cerrno>
#include <cstdio>
#include <sys/select.h>

#include "aenc_pipes.h"
#include "audio_udp_bridge.h"

namespace
{

struct Readable {
	bool event;
	bool output;
	bool input;
};

/* Interrupted: a signal came first; the loop takes its next pass. */
enum class Wait { Ready, Interrupted, Failed };

// With no time-out, select waits until at least one pipe is readable or a signal arrives; it needs
// the highest descriptor plus one.
Wait waitPipes(const AENC_Client *client, Readable *ready)
{
	const int output = client->OpBuf_Pipe[0];
	const int input = client->IpBuf_Pipe[0];
	const int event = client->Event_Pipe[0];
	fd_set readable;
	FD_ZERO(&readable);
	FD_SET(output, &readable);
	FD_SET(input, &readable);
	FD_SET(event, &readable);
	int top = output;
	if (input > top)
		top = input;
	if (event > top)
		top = event;
	if (select(top + 1, &readable, nullptr, nullptr, nullptr) < 0)
		return errno == EINTR ? Wait::Interrupted : Wait::Failed;
	ready->event = FD_ISSET(event, &readable);
	ready->output = FD_ISSET(output, &readable);
	ready->input = FD_ISSET(input, &readable);
	return Wait::Ready;
}

/* True when the event ends the loop: an end, printed, or an error. */
bool takeEvent(const AENC_Client *client, OMX_ERRORTYPE *err)
{
	long code = AENC_PipeReadEvent(client->Event_Pipe[0]);
	if (code == AENC_EVENT_END) {
		printf("\nEnd of (audio) stream processed");
		fflush(stdout);
		return true;
	}
	// A code below zero that is not the end event is not taken as an error, and the loop goes on.
	if (code >= 0 && (code & AENC_EVENT_ERROR)) {
		*err = OMX_ErrorUndefined;
		return true;
	}
	return false;
}

/* True when the buffer ends the loop: the end of the stream, or a failed resubmission. */
bool serveOutput(AENC_Client *client, const AENC_LoopSteps &steps, OMX_ERRORTYPE *err)
{
	OMX_BUFFERHEADERTYPE *out = AENC_PipeReadHeader(client->OpBuf_Pipe[0]);
	// No header read means nothing to serve this pass.
	if (!out)
		return false;
	if (steps.outputReturned)
		steps.outputReturned(out);
	// While the flag is clear the buffer is still emptied and given back, so the encoded audio is
	// dropped.
	if (steps.streaming->load())
		SendEncodedPkt2AudioUdpBridge(reinterpret_cast<char *>(out->pBuffer),
					      static_cast<int>(out->nFilledLen));
	out->nFilledLen = 0;
	// An end-of-stream buffer is not given back to the encoder.
	if (out->nFlags & OMX_BUFFERFLAG_EOS) {
		printf("\nReceived End of stream");
		fflush(stdout);
		return true;
	}
	if (steps.outputResubmitting)
		steps.outputResubmitting(out);
	*err = OMX_FillThisBuffer(client->pHandle, out);
	if (*err != OMX_ErrorNone) {
		printf("error from ftb %x \n", static_cast<unsigned int>(*err));
		return true;
	}
	// Counts only buffers that went back to the encoder successfully.
	client->nEncodedFrms++;
	return false;
}

/* True when the buffer could not be given back. */
bool serveInput(AENC_Client *client, OMX_ERRORTYPE *err)
{
	OMX_BUFFERHEADERTYPE *in = AENC_PipeReadHeader(client->IpBuf_Pipe[0]);
	if (!in)
		return false;
	// AENC_FillData refills the buffer from the capture device before it goes back.
	AENC_FillData(client, in);
	*err = OMX_EmptyThisBuffer(client->pHandle, in);
	return *err != OMX_ErrorNone;
}

} // namespace

void AENC_RunLoop(AENC_Client *client, const AENC_LoopSteps &steps)
{
	OMX_ERRORTYPE err = OMX_ErrorNone;
	while (err == OMX_ErrorNone && client->eState != OMX_StateIdle) {
		if (steps.beforeWait)
			steps.beforeWait();

		Readable ready;
		const Wait waited = waitPipes(client, &ready);
		// After a signal the pass starts over, running beforeWait again before the next wait.
		if (waited == Wait::Interrupted)
			continue;
		if (waited == Wait::Failed)
			return;

		if (ready.event && takeEvent(client, &err))
			return;
		// Runs on every pass that got past the wait, whether or not an event was read.
		if (steps.afterEvent && !steps.afterEvent())
			return;
		if (ready.output && serveOutput(client, steps, &err))
			return;
		if (ready.input && serveInput(client, &err))
			return;

		// Refreshes eState, which the while condition tests for Idle.
		if (OMX_GetState(client->pHandle, &client->eState) != OMX_ErrorNone)
			return;
		if (steps.passEnded)
			steps.passEnded();
	}
}
