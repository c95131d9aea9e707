/*
 * Audio thread of the bench: captures PCM (alsa_test.cpp), has the DSP
 * encoder component turn it into AAC and sends each encoded buffer to
 * 127.0.0.1:27183 while the audio stream flag is set.  Started once by main,
 * never restarted.  The component's callbacks only write into pipes; the
 * thread makes every component call.
 */
#include "aenc_test.h"
#include "aenc_pipes.h"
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

void *OMX_Audio_Encode_Test(void *args)
{
	const Args *taskArgs = static_cast<const Args *>(args);
	const int channels = taskArgs->aac_channels;
	const int samplerate = taskArgs->aac_samplerate;
	OMX_ERRORTYPE err = OMX_ErrorNone;
	AENC_TestClient *record = nullptr;
	AENC_Client *client = nullptr;
	OMX_CALLBACKTYPE *cb;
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
	client->IpBuf_Pipe[0] = client->IpBuf_Pipe[1] = -1;
	client->OpBuf_Pipe[0] = client->OpBuf_Pipe[1] = -1;
	client->Event_Pipe[0] = client->Event_Pipe[1] = -1;
	gpAppData = client;
	client->eCompressionFormat =
		strcmp(taskArgs->aac_codec, "aaclc") == 0 ? OMX_AUDIO_CodingAAC : 0;
	client->nChannels = channels;
	client->bitrate = taskArgs->aac_bitrate;
	client->samplerate = samplerate;
	client->outputformat = AENC_StreamFormat(taskArgs->aac_format);

	/* Resources and the component. */
	err = AENC_AllocateResources(client);
	if (err != OMX_ErrorNone)
		goto end;
	client->eState = OMX_StateInvalid;
	cb = client->pCb;
	cb->EventHandler = AENC_EventHandler;
	cb->EmptyBufferDone = AENC_EmptyBufferDone;
	cb->FillBufferDone = AENC_FillBufferDone;
	err = OMX_GetHandle(&client->pHandle, "OMX.TI.DSP.AUDENC", client, cb);
	if (err != OMX_ErrorNone || !client->pHandle) {
		puts("Couldn't get a handle");
		if (err != OMX_ErrorNone)
			printf("... because OMX_GetHandle() returned an error [0x%08X]/%s\n",
			       static_cast<unsigned int>(err), AENC_GetEncoderErrorString(err));
		else
			puts("... because pHandle == NULL!");
		client->pHandle = nullptr;
		goto end;
	}

	/* Parameters. */
	client->pComponent = static_cast<OMX_COMPONENTTYPE *>(client->pHandle);
	AENC_SetParamPortDefinition(client);
	fflush(stdout);

	/* Ports. */
	if (OMX_SendCommand(client->pHandle, OMX_CommandPortEnable, 0, nullptr) == OMX_ErrorNone)
		semp_pend(port_sem);
	if (OMX_SendCommand(client->pHandle, OMX_CommandPortEnable, 1, nullptr) == OMX_ErrorNone)
		semp_pend(port_sem);

	/* Loaded to Idle with one buffer on each port. */
	AENC_InitRecord(client->pInPortDef, 0);
	err = OMX_GetParameter(client->pHandle, OMX_IndexParamPortDefinition, client->pInPortDef);
	if (err != OMX_ErrorNone)
		goto freeHandle;
	AENC_InitRecord(client->pOutPortDef, 1);
	err = OMX_GetParameter(client->pHandle, OMX_IndexParamPortDefinition, client->pOutPortDef);
	if (err != OMX_ErrorNone)
		goto freeHandle;
	err = OMX_SendCommand(client->pHandle, OMX_CommandStateSet, OMX_StateIdle, nullptr);
	if (err != OMX_ErrorNone)
		goto freeHandle;
	/* One header per port is all the client keeps. */
	for (i = 0; i < 1 && i < client->pInPortDef->nBufferCountActual; i++) {
		err = OMX_AllocateBuffer(client->pHandle, &client->pInBuff[i], 0, client,
					 client->pInPortDef->nBufferSize);
		if (err != OMX_ErrorNone)
			goto freeHandle;
	}
	for (i = 0; i < 1 && i < client->pOutPortDef->nBufferCountActual; i++) {
		err = OMX_AllocateBuffer(client->pHandle, &client->pOutBuff[i], 1, client,
					 client->pOutPortDef->nBufferSize);
		if (err != OMX_ErrorNone)
			goto freeHandle;
	}
	semp_pend(state_sem);

	/* An error reported while the buffers were attached. */
	{
		int fd = client->Event_Pipe[0];
		fd_set readable;
		FD_ZERO(&readable);
		FD_SET(fd, &readable);
		struct timeval none = { 0, 0 };
		if (select(fd + 1, &readable, nullptr, nullptr, &none) > 0) {
			long code = AENC_PipeReadEvent(fd);
			if (code == AENC_EVENT_ERROR) {
				puts("Encoder returned an error while creating. Check your input "
				     "parameters");
				goto freeHandle;
			}
			/* A stop asked for meanwhile is left for the main loop. */
			if (code == AENC_EVENT_END)
				AENC_PipeWriteEvent(client->Event_Pipe[1], AENC_EVENT_END);
		}
	}

	/* Executing, and the capture device. */
	err = OMX_SendCommand(client->pHandle, OMX_CommandStateSet, OMX_StateExecuting, nullptr);
	if (err != OMX_ErrorNone)
		goto freeHandle;
	semp_pend(state_sem);
	puts("Component transitioned from Idle to Execute");
	err = ConfigureAudioDriver(channels, samplerate,
				   static_cast<int>(client->pInPortDef->nBufferSize /
						    static_cast<OMX_U32>(channels * 2)));
	if (err != OMX_ErrorNone) {
		puts("Audio driver configuration failed ");
		goto teardown;
	}

	/* Prime both ports. */
	for (i = 0; i < 1 && client->pInBuff[i]; i++) {
		/*
		 * An empty first read still goes to the encoder, as in the main
		 * loop: otherwise the only input buffer would never return.
		 */
		if (AENC_FillData(client, client->pInBuff[i]) == 0)
			printf("filldata %d break\n", 0);
		err = OMX_EmptyThisBuffer(client->pHandle, client->pInBuff[i]);
		if (err != OMX_ErrorNone)
			goto teardown;
		puts("etb called");
	}
	for (i = 0; i < 1 && client->pOutBuff[i]; i++) {
		err = OMX_FillThisBuffer(client->pHandle, client->pOutBuff[i]);
		if (err != OMX_ErrorNone)
			goto teardown;
	}
	SetupAudioUdpBridge();
	OMX_GetState(client->pHandle, &client->eState);
	puts("... here we go (Audio) ...");
	client->nEncodedFrms = 0;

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
