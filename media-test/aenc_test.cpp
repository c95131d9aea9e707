/*
 * Audio thread of the bench: captures PCM (alsa_test.cpp), has the DSP
 * encoder component turn it into AAC and sends each encoded buffer to
 * 127.0.0.1:27183 while the audio stream flag is set.  Started once by main,
 * never restarted.  The component's callbacks only write into pipes; the
 * thread makes every component call.
 */
#include "aenc_test.h"
#include "common/aenc_run.h"
#include "video/ilclient.h"

#include <cstdio>
#include <cstdlib>
#include <sched.h>

int AudioStopPathOpen()
{
	if (!AENC_OpenEventPipe())
		return -1;
	/* From here on a stop is kept for the thread, however early it comes. */
	AENC_SetThreadActive(true);
	return 0;
}

namespace
{

/* The bench always captures from the device "default". */
OMX_ERRORTYPE openDefaultCapture(int channels, int samplerate, int periodFrames, int)
{
	return ConfigureAudioDriver(channels, samplerate, periodFrames);
}

/* Each pass of the bench's main loop ends by giving the processor away once. */
void yieldOnce()
{
	sched_yield();
}

} // namespace

void *OMX_Audio_Encode_Test(void *args)
{
	const Args *taskArgs = static_cast<const Args *>(args);
	const AENC_StartSettings settings = { taskArgs->aac_codec, taskArgs->aac_channels,
					      taskArgs->aac_bitrate, taskArgs->aac_samplerate,
					      taskArgs->aac_format };
	const AENC_StartSteps steps = { "Component transitioned from Idle to Execute",
					openDefaultCapture, 0 };
	const AENC_LoopSteps loop = { &gZolStreamAudio, nullptr, nullptr,
				      nullptr,		nullptr, yieldOnce };
	AENC_Client *client = nullptr;

	port_sem = new semp_t;
	semp_init(port_sem, 0);
	state_sem = new semp_t;
	semp_init(state_sem, 0);

	AENC_TestClient *record =
		static_cast<AENC_TestClient *>(calloc(1, sizeof(AENC_TestClient)));
	if (record) {
		client = &record->client;
		/* Start, main loop and back to Loaded; then the handle, when one was had. */
		if (AENC_RunEncoder(client, settings, steps, loop) &&
		    OMX_FreeHandle(client->pHandle) == OMX_ErrorNone) {
			puts("AUDIO: mark 1");
			AENC_DestroySem(&port_sem);
			puts("AUDIO: mark 2");
			AENC_DestroySem(&state_sem);
			puts("AUDIO: mark 3");
		}
	}

	/* The bridge socket and the capture handle stay open: one run per process. */
	if (client) {
		/* A stop that comes now finds no client to reach. */
		gpAppData = nullptr;
		AENC_FreeResources(client);
		puts("AUDIO: mark 4");
		free(record);
		puts("AUDIO: mark 5");
	}
	AENC_SetThreadActive(false);
	puts("*** Audio Encode End ***");
	fflush(stdout);
	pthread_exit(nullptr);
}
