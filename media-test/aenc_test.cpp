/*
 * Audio thread of the bench: captures PCM (alsa_test.cpp), has the DSP
 * encoder component turn it into AAC and sends each encoded buffer to
 * 127.0.0.1:27183 while the audio stream flag is set.  Started once by main,
 * never restarted.  The component's callbacks only write into pipes; the
 * thread makes every component call.
 */
#include "aenc_test.h"
#include "aenc_pipes.h"
#include "aenc_start.h"
#include "video/ilclient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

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

} // namespace

void *OMX_Audio_Encode_Test(void *args)
{
	const Args *taskArgs = static_cast<const Args *>(args);
	const AENC_StartSettings settings = { taskArgs->aac_codec, taskArgs->aac_channels,
					      taskArgs->aac_bitrate, taskArgs->aac_samplerate,
					      taskArgs->aac_format };
	const AENC_StartSteps steps = { "Component transitioned from Idle to Execute",
					openDefaultCapture, 0 };
	OMX_ERRORTYPE err = OMX_ErrorNone;
	AENC_TestClient *record = nullptr;
	AENC_Client *client = nullptr;
	OMX_U32 i;

	port_sem = new semp_t;
	semp_init(port_sem, 0);
	state_sem = new semp_t;
	semp_init(state_sem, 0);

	record = static_cast<AENC_TestClient *>(calloc(1, sizeof(AENC_TestClient)));
	if (!record) {
		err = OMX_ErrorInsufficientResources;
		goto end;
	}
	client = &record->client;
	switch (AENC_StartEncoder(client, settings, steps, &err)) {
	case AENC_StartResult::End:
		goto end;
	case AENC_StartResult::FreeHandle:
		goto freeHandle;
	case AENC_StartResult::Teardown:
		goto teardown;
	case AENC_StartResult::Running:
		break;
	}

	/* The main loop. */
	while (err == OMX_ErrorNone && client->eState != OMX_StateIdle) {
		fd_set readable;
		FD_ZERO(&readable);
		FD_SET(client->OpBuf_Pipe[0], &readable);
		FD_SET(client->IpBuf_Pipe[0], &readable);
		FD_SET(client->Event_Pipe[0], &readable);
		int top = client->OpBuf_Pipe[0];
		if (client->IpBuf_Pipe[0] > top)
			top = client->IpBuf_Pipe[0];
		if (client->Event_Pipe[0] > top)
			top = client->Event_Pipe[0];
		int ready = select(top + 1, &readable, nullptr, nullptr, nullptr);
		if (ready < 0) {
			if (errno == EINTR)
				continue;
			err = OMX_ErrorUndefined;
			break;
		}

		if (FD_ISSET(client->Event_Pipe[0], &readable)) {
			long code = AENC_PipeReadEvent(client->Event_Pipe[0]);
			if (code == AENC_EVENT_END) {
				printf("\nEnd of (audio) stream processed");
				fflush(stdout);
				goto teardown;
			}
			if (code >= 0 && (code & AENC_EVENT_ERROR)) {
				err = OMX_ErrorUndefined;
				goto teardown;
			}
		}

		if (FD_ISSET(client->OpBuf_Pipe[0], &readable)) {
			OMX_BUFFERHEADERTYPE *out = AENC_PipeReadHeader(client->OpBuf_Pipe[0]);
			if (out) {
				if (gZolStreamAudio.load())
					SendEncodedPkt2AudioUdpBridge(
						reinterpret_cast<char *>(out->pBuffer),
						static_cast<int>(out->nFilledLen));
				out->nFilledLen = 0;
				if (out->nFlags & OMX_BUFFERFLAG_EOS) {
					printf("\nReceived End of stream");
					fflush(stdout);
					goto teardown;
				}
				err = OMX_FillThisBuffer(client->pHandle, out);
				if (err != OMX_ErrorNone) {
					printf("error from ftb %x \n",
					       static_cast<unsigned int>(err));
					goto teardown;
				}
				client->nEncodedFrms++;
			}
		}

		if (FD_ISSET(client->IpBuf_Pipe[0], &readable)) {
			OMX_BUFFERHEADERTYPE *in = AENC_PipeReadHeader(client->IpBuf_Pipe[0]);
			if (in) {
				AENC_FillData(client, in);
				err = OMX_EmptyThisBuffer(client->pHandle, in);
				if (err != OMX_ErrorNone)
					goto teardown;
			}
		}

		if (OMX_GetState(client->pHandle, &client->eState) != OMX_ErrorNone)
			break;
		sched_yield();
	}

teardown:
	/* Executing to Idle to Loaded, buffers freed. */
	puts("\nGoing to Idle (audio)");
	err = OMX_SendCommand(client->pHandle, OMX_CommandStateSet, OMX_StateIdle, nullptr);
	if (err != OMX_ErrorNone)
		goto freeHandle;
	semp_pend(state_sem);
	puts("Going to Loaded (audio)");
	err = OMX_SendCommand(client->pHandle, OMX_CommandStateSet, OMX_StateLoaded, nullptr);
	puts("Freeing buffers (audio)");
	for (i = 0; i < 1; i++) {
		if (client->pInBuff[i]) {
			err = OMX_FreeBuffer(client->pHandle, 0, client->pInBuff[i]);
			if (err != OMX_ErrorNone)
				goto freeHandle;
		}
	}
	for (i = 0; i < 1; i++) {
		if (client->pOutBuff[i]) {
			err = OMX_FreeBuffer(client->pHandle, 1, client->pOutBuff[i]);
			if (err != OMX_ErrorNone)
				goto freeHandle;
		}
	}
	semp_pend(state_sem);
	puts("Component transitioned from Idle to Loaded (audio)");

freeHandle:
	if (OMX_FreeHandle(client->pHandle) == OMX_ErrorNone) {
		puts("AUDIO: mark 1");
		AENC_DestroySem(&port_sem);
		puts("AUDIO: mark 2");
		AENC_DestroySem(&state_sem);
		puts("AUDIO: mark 3");
	}

end:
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
