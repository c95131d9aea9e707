/* PCM source of the bench's audio thread: the ALSA capture device "default". */
#include <cerrno>
#include <cstdio>

#include "aenc_test.h"
#include "alsa_hw.h"

// Set by ConfigureAudioDriver and read by AAC_Read_InputData; it stays null until an open
// succeeds, and again after a failed one.
snd_pcm_t *record_handle = nullptr;

static const char kDevice[] = "default";

static void reportPeriod(int granted, int requested)
{
	if (granted != requested)
		fprintf(stderr, "using periodsize %d instead of %d \n", granted, requested);
}

/* The device keeps its own buffer size. */
static const AlsaHwSettings kHwSettings = { reportPeriod, 0 };

OMX_ERRORTYPE ConfigureAudioDriver(int channels, int samplerate, int period_size)
{
	if (snd_pcm_open(&record_handle, kDevice, SND_PCM_STREAM_CAPTURE, 0) < 0) {
		// With the handle null, every later read takes the -EBADFD branch and hands the encoder an
		// empty buffer.
		record_handle = nullptr;
		puts("Could not open audio device");
		return OMX_ErrorUndefined;
	}
	return AlsaConfigureHardware(record_handle, channels, samplerate, period_size, kHwSettings);
}

OMX_U32 AAC_Read_InputData(AENC_Client *pAppData, OMX_BUFFERHEADERTYPE *pBufHdr)
{
	// Two bytes per sample per channel: with 2 channels a frame is 4 bytes, so a 4096-byte input
	// buffer asks for 1024 frames.
	const int frameBytes = pAppData->nChannels * 2;
	const int toRead = static_cast<int>(pAppData->pInPortDef->nBufferSize /
					    static_cast<OMX_U32>(frameBytes));
	snd_pcm_sframes_t frames = record_handle
					   ? snd_pcm_readi(record_handle, pBufHdr->pBuffer,
							   static_cast<snd_pcm_uframes_t>(toRead))
					   : -EBADFD;

	// On an overrun (-EPIPE) the device is prepared again and the call returns 0 frames; the
	// buffer goes out empty, since frames is negative.
	bool overrun = frames == -EPIPE;
	if (overrun) {
		fprintf(stderr, "overrun occurred()\n");
		snd_pcm_prepare(record_handle);
	} else if (frames != toRead) {
		fprintf(stderr, "short read, read %d frames\n", static_cast<int>(frames));
	}
	/* The encoder takes exactly the bytes given: what was read, nothing stale. */
	pBufHdr->nFilledLen = frames > 0 ? static_cast<OMX_U32>(frames * frameBytes) : 0;
	pBufHdr->nOffset = 0;
	// Otherwise the frame count goes back as snd_pcm_readi gave it.
	return overrun ? 0 : static_cast<OMX_U32>(frames);
}

OMX_U32 AENC_FillData(AENC_Client *pAppData, OMX_BUFFERHEADERTYPE *pBufHdr)
{
	return AAC_Read_InputData(pAppData, pBufHdr);
}
