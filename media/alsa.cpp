/*
 * PCM source of the audio thread: the ALSA capture device of the selected
 * source, overrun recovery, and the periodic re-injection of one saved
 * block of 1024 frames.
 */
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "audio.h"

snd_pcm_t *record_handle = nullptr;

int gKivAudioSpacer = 16875;
int gKivAudioSpacerCount = 0;
unsigned char gKivAudioSpacerBuffer[4096];
char gKivAudioInject = 0;

/* Serialises ShootALSA with the opening and closing of record_handle. */
static std::mutex gRecordHandleLock;

static const char *deviceName(int audioType)
{
	switch (audioType) {
	case 1:
		return "digital";
	case 2:
		return "analog";
	default:
		return "default";
	}
}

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
	snd_pcm_uframes_t buffer = 16384;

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
	if (period == static_cast<snd_pcm_uframes_t>(period_size))
		fprintf(stderr, "using periodsize: %d\n", static_cast<int>(period));
	else
		fprintf(stderr, "using periodsize: %d instead of: %d \n", static_cast<int>(period),
			period_size);
	if ((err = snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer)) < 0) {
		fprintf(stderr, "cannot set buffersize (%s)\n", snd_strerror(err));
		goto out;
	}
	fprintf(stderr, "using buffersize: %d\n", static_cast<int>(buffer));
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

OMX_ERRORTYPE ConfigureAudioDriver(int channels, int samplerate, int period_size, int audio_type)
{
	const char *device = deviceName(audio_type);
	printf("Using AUDIO_TYPE/ALSA: %s \n", device);

	snd_pcm_t *pcm = nullptr;
	if (snd_pcm_open(&pcm, device, SND_PCM_STREAM_CAPTURE, 0) < 0) {
		puts("Could not open audio device");
		return OMX_ErrorUndefined;
	}
	{
		std::lock_guard<std::mutex> guard(gRecordHandleLock);
		record_handle = pcm;
	}
	/* On failure the handle stays in record_handle for the caller to close. */
	return configureHardware(pcm, channels, samplerate, period_size);
}

void CloseAudioDriver()
{
	std::lock_guard<std::mutex> guard(gRecordHandleLock);
	if (record_handle) {
		snd_pcm_close(record_handle);
		record_handle = nullptr;
	}
}

bool AudioSwitchBegin()
{
	std::lock_guard<std::mutex> guard(gRecordHandleLock);
	int expected = ZOLCMD_SWITCH_AUDIO_COMPONENT;
	if (!gAdminCmd.compare_exchange_strong(expected, -1))
		return false;
	if (record_handle) {
		snd_pcm_close(record_handle);
		record_handle = nullptr;
	}
	return true;
}

void ShootALSA()
{
	std::lock_guard<std::mutex> guard(gRecordHandleLock);
	/* Only the device of a switch still pending: never the reopened one. */
	if (record_handle && gAdminCmd.load() == ZOLCMD_SWITCH_AUDIO_COMPONENT)
		snd_pcm_drop(record_handle);
}

OMX_U32 AAC_Read_InputData(AENC_Client *pAppData, OMX_BUFFERHEADERTYPE *pBufHdr)
{
	const OMX_U32 bufferSize = pAppData->pInPortDef->nBufferSize;
	const int toRead = static_cast<int>(bufferSize / (pAppData->nChannels * 2));
	/* The saved block is 1024 frames of 2 channels; a smaller buffer takes less. */
	const size_t block = std::min<size_t>(sizeof(gKivAudioSpacerBuffer), bufferSize);
	snd_pcm_sframes_t frames;

	if (gKivAudioInject) {
		memcpy(pBufHdr->pBuffer, gKivAudioSpacerBuffer, block);
		gKivAudioInject = 0;
		frames = 1024;
	} else {
		if (record_handle)
			frames = snd_pcm_readi(record_handle, pBufHdr->pBuffer,
					       static_cast<snd_pcm_uframes_t>(toRead));
		else
			frames = -EBADFD;
		gKivAudioSpacerCount++;
		if (gKivAudioSpacerCount % gKivAudioSpacer == 0) {
			gKivAudioInject = 1;
			memcpy(gKivAudioSpacerBuffer, pBufHdr->pBuffer, block);
		}
	}

	bool overrun = frames == -EPIPE;
	if (overrun) {
		fprintf(stderr, "overrun occurred()\n");
		snd_pcm_prepare(record_handle);
	} else if (frames != toRead) {
		fprintf(stderr, "short read, read %d frames out of expected %d frames\n",
			static_cast<int>(frames), toRead);
	}
	pBufHdr->nFilledLen = overrun ? 0 : bufferSize;
	pBufHdr->nOffset = 0;
	return overrun ? 0 : static_cast<OMX_U32>(frames);
}

OMX_U32 AENC_FillData(AENC_Client *pAppData, OMX_BUFFERHEADERTYPE *pBufHdr)
{
	return AAC_Read_InputData(pAppData, pBufHdr);
}
