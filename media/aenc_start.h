/*
 * The start of both audio threads: from a zeroed client record to an
 * encoder in Executing with both buffers primed and the UDP bridge open.
 * The threads differ only in the line they print on Executing and in how
 * they open their capture device.
 */
#ifndef MEDIA_AENC_START_H
#define MEDIA_AENC_START_H

#include "aenc_client.h"

struct AENC_StartSteps {
	/* Printed once the component is Executing. */
	const char *executingLine;
	/* Opens the capture device with the period of one input buffer. */
	OMX_ERRORTYPE (*openCapture)(int channels, int samplerate, int periodFrames, int audioType);
	int audioType;
};

struct AENC_StartSettings {
	const char *codec;
	int channels;
	int bitrate;
	int samplerate;
	const char *format;
};

/* Where the thread goes on: its main loop, or the step that undoes the start. */
enum class AENC_StartResult { Running, Teardown, FreeHandle, End };

/*
 * client: zeroed, owned by the caller, made gpAppData here.  *err holds the
 * last call's result.
 */
AENC_StartResult AENC_StartEncoder(AENC_Client *client, const AENC_StartSettings &settings,
				   const AENC_StartSteps &steps, OMX_ERRORTYPE *err);

#endif
