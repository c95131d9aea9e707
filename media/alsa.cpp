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

#include "alsa_hw.h"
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

static void reportPeriod(int granted, int requested)
{
	if (granted == requested)
		fprintf(stderr, "using periodsize: %d\n", granted);
	else
		fprintf(stderr, "using periodsize: %d instead of: %d \n", granted, requested);
}

/* avpiped sets the device's buffer to 16384 frames. */
static const AlsaHwSettings kHwSettings = { reportPeriod, 16384 };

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
	return AlsaConfigureHardware(pcm, channels, samplerate, period_size, kHwSettings);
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
