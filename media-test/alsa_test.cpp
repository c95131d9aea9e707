/* PCM source of the bench's audio thread: the ALSA capture device "default". */
#include <cerrno>
#include <cstdio>

#include "aenc_test.h"

snd_pcm_t *record_handle = nullptr;

static const char kDevice[] = "default";

static OMX_ERRORTYPE configureHardware(snd_pcm_t *pcm, int channels, int samplerate,
				       int period_size)
{
	snd_pcm_hw_params_t *hw = nullptr;
	int err = snd_pcm_hw_params_malloc(&hw);
	if (err < 0) {
		fprintf(stderr, "cannot allocate hardware parameters (%s)\n", snd_strerror(err));
		return OMX_ErrorUndefined;
	}

	OMX_ERRORTYPE result = OMX_ErrorUndefined;
	unsigned int rate = static_cast<unsigned int>(samplerate);
	snd_pcm_uframes_t period = static_cast<snd_pcm_uframes_t>(period_size);

	if ((err = snd_pcm_hw_params_any(pcm, hw)) < 0) {
		fprintf(stderr, "cannot initialize hardware parameter structure (%s)\n",
			snd_strerror(err));
		goto out;
	}
	if ((err = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0) {
		fprintf(stderr, "cannot set access type (%s)\n", snd_strerror(err));
		goto out;
	}
	if ((err = snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16_LE)) < 0) {
		fprintf(stderr, "cannot set sample format (%s)\n", snd_strerror(err));
		goto out;
	}
	if ((err = snd_pcm_hw_params_set_rate_near(pcm, hw, &rate, nullptr)) < 0) {
		fprintf(stderr, "cannot set sample rate (%s)\n", snd_strerror(err));
		goto out;
	}
	if (rate != static_cast<unsigned int>(samplerate))
		fprintf(stderr,
			"The rate %d Hz is not supported by the hardware. \t\t\tUsing %d Hz "
			"instead.\n",
			samplerate, static_cast<int>(rate));
	if ((err = snd_pcm_hw_params_set_channels(pcm, hw, static_cast<unsigned int>(channels))) <
	    0) {
		fprintf(stderr, "cannot set channel count (%s)\n", snd_strerror(err));
		goto out;
	}
	if ((err = snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, nullptr)) < 0) {
		fprintf(stderr, "cannot set periodsize (%s)\n", snd_strerror(err));
		goto out;
	}
	/* The device keeps its own buffer size. */
	if (period != static_cast<snd_pcm_uframes_t>(period_size))
		fprintf(stderr, "using periodsize %d instead of %d \n", static_cast<int>(period),
			period_size);
	if ((err = snd_pcm_hw_params(pcm, hw)) < 0) {
		fprintf(stderr, "cannot set parameters (%s)\n", snd_strerror(err));
		goto out;
	}
	snd_pcm_hw_params_free(hw);
	hw = nullptr;
	if ((err = snd_pcm_prepare(pcm)) < 0) {
		fprintf(stderr, "cannot prepare audio interface for use (%s)\n", snd_strerror(err));
		goto out;
	}
	result = OMX_ErrorNone;
out:
	if (hw)
		snd_pcm_hw_params_free(hw);
	return result;
}

OMX_ERRORTYPE ConfigureAudioDriver(int channels, int samplerate, int period_size)
{
	if (snd_pcm_open(&record_handle, kDevice, SND_PCM_STREAM_CAPTURE, 0) < 0) {
		record_handle = nullptr;
		puts("Could not open audio device");
		return OMX_ErrorUndefined;
	}
	return configureHardware(record_handle, channels, samplerate, period_size);
}

OMX_U32 AAC_Read_InputData(AENC_Client *pAppData, OMX_BUFFERHEADERTYPE *pBufHdr)
{
	const int frameBytes = pAppData->nChannels * 2;
	const int toRead = static_cast<int>(pAppData->pInPortDef->nBufferSize /
					    static_cast<OMX_U32>(frameBytes));
	snd_pcm_sframes_t frames = record_handle
					   ? snd_pcm_readi(record_handle, pBufHdr->pBuffer,
							   static_cast<snd_pcm_uframes_t>(toRead))
					   : -EBADFD;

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
	return overrun ? 0 : static_cast<OMX_U32>(frames);
}

OMX_U32 AENC_FillData(AENC_Client *pAppData, OMX_BUFFERHEADERTYPE *pBufHdr)
{
	return AAC_Read_InputData(pAppData, pBufHdr);
}
