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
#include <initializer_list>
#include <netinet/in.h>
#include <sched.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

std::atomic<AENC_Client *> gpAppData{ nullptr };

static semp_t *port_sem = nullptr;
static semp_t *state_sem = nullptr;

/*
 * The event pipe lives as long as the process: a stop request written while
 * the thread is still setting up, or while it tears down, never meets a
 * closed or reused descriptor, and SignalProcess, which also runs as a
 * signal handler, needs no lock to reach it.
 */
static std::atomic<int> gAudioEventPipeRead{ -1 };
static std::atomic<int> gAudioEventPipeWrite{ -1 };
static std::atomic<bool> gAudioThreadActive{ false };

namespace
{

template <typename T>
void initRecord(T *record, OMX_U32 port)
{
	memset(record, 0, sizeof(*record));
	record->nSize = sizeof(*record);
	record->nVersion.s.nVersionMajor = 1;
	record->nVersion.s.nVersionMinor = 1;
	record->nVersion.s.nRevision = 0;
	record->nVersion.s.nStep = 0;
	record->nPortIndex = port;
}

OMX_AUDIO_AACSTREAMFORMATTYPE streamFormat(const char *format)
{
	if (strcmp(format, "RAW") == 0)
		return OMX_AUDIO_AACStreamFormatRAW;
	if (strcmp(format, "ADTS") == 0)
		return OMX_AUDIO_AACStreamFormatMP4ADTS;
	if (strcmp(format, "ADIF") == 0)
		return OMX_AUDIO_AACStreamFormatADIF;
	return OMX_AUDIO_AACStreamFormatMP2ADTS;
}

bool ensureEventPipe()
{
	if (gAudioEventPipeRead.load() >= 0)
		return true;
	int fds[2];
	if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) < 0)
		return false;
	gAudioEventPipeRead = fds[0];
	gAudioEventPipeWrite = fds[1];
	return true;
}

void destroySem(semp_t **sem)
{
	if (*sem) {
		semp_deinit(*sem);
		delete *sem;
		*sem = nullptr;
	}
}

} // namespace

/* The encoder's errors are named as the video components' are. */
const char *AENC_GetEncoderErrorString(OMX_ERRORTYPE error)
{
	return IL_ClientErrorToStr(error);
}

OMX_ERRORTYPE AENC_AllocateResources(AENC_Client *pAppData)
{
	pAppData->pCb = static_cast<OMX_CALLBACKTYPE *>(calloc(1, sizeof(OMX_CALLBACKTYPE)));
	if (!pAppData->pCb)
		return OMX_ErrorInsufficientResources;
	pAppData->pInPortDef = static_cast<OMX_PARAM_PORTDEFINITIONTYPE *>(
		calloc(1, sizeof(OMX_PARAM_PORTDEFINITIONTYPE)));
	if (!pAppData->pInPortDef)
		return OMX_ErrorInsufficientResources;
	pAppData->pOutPortDef = static_cast<OMX_PARAM_PORTDEFINITIONTYPE *>(
		calloc(1, sizeof(OMX_PARAM_PORTDEFINITIONTYPE)));
	if (!pAppData->pOutPortDef)
		return OMX_ErrorInsufficientResources;

	if (pipe2(pAppData->IpBuf_Pipe, O_CLOEXEC) < 0) {
		pAppData->IpBuf_Pipe[0] = pAppData->IpBuf_Pipe[1] = -1;
		return OMX_ErrorContentPipeCreationFailed;
	}
	if (pipe2(pAppData->OpBuf_Pipe, O_CLOEXEC) < 0) {
		pAppData->OpBuf_Pipe[0] = pAppData->OpBuf_Pipe[1] = -1;
		return OMX_ErrorContentPipeCreationFailed;
	}
	if (!ensureEventPipe())
		return OMX_ErrorContentPipeCreationFailed;
	pAppData->Event_Pipe[0] = gAudioEventPipeRead.load();
	pAppData->Event_Pipe[1] = gAudioEventPipeWrite.load();
	return OMX_ErrorNone;
}

void AENC_FreeResources(AENC_Client *pAppData)
{
	free(pAppData->pCb);
	free(pAppData->pInPortDef);
	free(pAppData->pOutPortDef);
	pAppData->pCb = nullptr;
	pAppData->pInPortDef = nullptr;
	pAppData->pOutPortDef = nullptr;
	for (int *pipeFds : { pAppData->IpBuf_Pipe, pAppData->OpBuf_Pipe }) {
		for (int i = 0; i < 2; i++) {
			if (pipeFds[i] >= 0)
				close(pipeFds[i]);
			pipeFds[i] = -1;
		}
	}
	/* The event pipe is the process's; see above. */
	pAppData->Event_Pipe[0] = pAppData->Event_Pipe[1] = -1;
}

OMX_ERRORTYPE AENC_SetParamPortDefinition(AENC_Client *pAppData)
{
	if (!pAppData->pHandle)
		return OMX_ErrorBadParameter;
	OMX_HANDLETYPE handle = pAppData->pHandle;
	OMX_ERRORTYPE err;

	OMX_PORT_PARAM_TYPE ports;
	memset(&ports, 0, sizeof(ports));
	ports.nSize = sizeof(ports);
	ports.nVersion.s.nVersionMajor = 1;
	ports.nVersion.s.nVersionMinor = 1;
	ports.nPorts = 2;
	ports.nStartPortNumber = 0;
	err = OMX_SetParameter(handle, OMX_IndexParamAudioInit, &ports);
	if (err != OMX_ErrorNone)
		return err;

	OMX_PARAM_PORTDEFINITIONTYPE def;
	initRecord(&def, 0);
	OMX_GetParameter(handle, OMX_IndexParamPortDefinition, &def);
	def.nBufferCountActual = 1;
	def.format.audio.eEncoding = OMX_AUDIO_CodingPCM;
	err = OMX_SetParameter(handle, OMX_IndexParamPortDefinition, &def);
	if (err != OMX_ErrorNone)
		return err;

	initRecord(&def, 1);
	OMX_GetParameter(handle, OMX_IndexParamPortDefinition, &def);
	def.nBufferCountActual = 1;
	def.format.audio.eEncoding = OMX_AUDIO_CodingAAC;
	err = OMX_SetParameter(handle, OMX_IndexParamPortDefinition, &def);
	if (err != OMX_ErrorNone)
		return err;

	OMX_AUDIO_PARAM_PCMMODETYPE pcm;
	initRecord(&pcm, 0);
	OMX_GetParameter(handle, OMX_IndexParamAudioPcm, &pcm);
	pcm.nChannels = static_cast<OMX_U32>(pAppData->nChannels);
	pcm.nSamplingRate = static_cast<OMX_U32>(pAppData->samplerate);
	err = OMX_SetParameter(handle, OMX_IndexParamAudioPcm, &pcm);
	if (err != OMX_ErrorNone)
		return err;

	OMX_AUDIO_PARAM_AACPROFILETYPE aac;
	initRecord(&aac, 1);
	OMX_GetParameter(handle, OMX_IndexParamAudioAac, &aac);
	aac.nBitRate = static_cast<OMX_U32>(pAppData->bitrate);
	aac.eAACStreamFormat = pAppData->outputformat;
	return OMX_SetParameter(handle, OMX_IndexParamAudioAac, &aac);
}

OMX_ERRORTYPE AENC_ChangePortSettings(AENC_Client *pAppData)
{
	OMX_HANDLETYPE handle = pAppData->pHandle;
	OMX_ERRORTYPE err = OMX_SendCommand(handle, OMX_CommandPortDisable, 1, nullptr);
	if (err != OMX_ErrorNone)
		return err;
	for (OMX_U32 i = 0; i < 1 && i < pAppData->pOutPortDef->nBufferCountActual; i++) {
		err = OMX_FreeBuffer(handle, 1, pAppData->pOutBuff[i]);
		if (err != OMX_ErrorNone)
			return err;
	}
	err = OMX_GetParameter(handle, OMX_IndexParamPortDefinition, pAppData->pOutPortDef);
	if (err != OMX_ErrorNone)
		return err;
	err = OMX_SendCommand(handle, OMX_CommandPortEnable, 1, nullptr);
	if (err != OMX_ErrorNone)
		return err;
	for (OMX_U32 i = 0; i < 1 && i < pAppData->pOutPortDef->nBufferCountActual; i++) {
		err = OMX_AllocateBuffer(handle, &pAppData->pOutBuff[i], 1, pAppData,
					 pAppData->pOutPortDef->nBufferSize);
		if (err != OMX_ErrorNone)
			return err;
	}
	return OMX_ErrorNone;
}

OMX_ERRORTYPE AENC_EventHandler(OMX_HANDLETYPE hComponent, OMX_PTR pAppData, OMX_EVENTTYPE eEvent,
				OMX_U32 nData1, OMX_U32 nData2, OMX_PTR pEventData)
{
	(void)nData2;
	(void)pEventData;
	AENC_Client *client = static_cast<AENC_Client *>(pAppData);

	switch (eEvent) {
	case OMX_EventCmdComplete:
		if (nData1 == OMX_CommandStateSet) {
			if (state_sem)
				semp_post(state_sem);
		} else if (nData1 == OMX_CommandPortDisable || nData1 == OMX_CommandPortEnable) {
			if (port_sem)
				semp_post(port_sem);
		}
		return OMX_ErrorNone;
	case OMX_EventError: {
		if (!AENC_PipeWriteEvent(client->Event_Pipe[1], AENC_EVENT_ERROR))
			return OMX_ErrorNotReady;
		OMX_ERRORTYPE err = OMX_GetState(hComponent, &client->eState);
		/* A state change that is waited for will not complete. */
		if (client->eState == OMX_StateLoaded && state_sem)
			semp_post(state_sem);
		return err;
	}
	case OMX_EventMark:
		return OMX_ErrorNone;
	case OMX_EventPortSettingsChanged:
		return AENC_ChangePortSettings(client);
	case OMX_EventBufferFlag:
		return AENC_PipeWriteEvent(client->Event_Pipe[1], AENC_EVENT_END)
			       ? OMX_ErrorNone
			       : OMX_ErrorNotReady;
	default:
		return OMX_ErrorNone;
	}
}

OMX_ERRORTYPE AENC_EmptyBufferDone(OMX_HANDLETYPE hComponent, OMX_PTR pAppData,
				   OMX_BUFFERHEADERTYPE *pBuffer)
{
	(void)hComponent;
	AENC_Client *client = static_cast<AENC_Client *>(pAppData);
	ssize_t written;
	if (!AENC_PipeWriteHeader(client->IpBuf_Pipe[1], pBuffer, &written)) {
		printf("EBD error: %d / %d\n", static_cast<int>(written),
		       static_cast<int>(sizeof(pBuffer)));
		return OMX_ErrorNotReady;
	}
	return OMX_ErrorNone;
}

OMX_ERRORTYPE AENC_FillBufferDone(OMX_HANDLETYPE hComponent, OMX_PTR pAppData,
				  OMX_BUFFERHEADERTYPE *pBuffer)
{
	(void)hComponent;
	AENC_Client *client = static_cast<AENC_Client *>(pAppData);
	ssize_t written;
	return AENC_PipeWriteHeader(client->OpBuf_Pipe[1], pBuffer, &written) ? OMX_ErrorNone
									      : OMX_ErrorNotReady;
}

void SignalProcess(int sig)
{
	(void)sig;
	/* Runs as a signal handler too: one atomic load and one write(2). */
	if (gAudioThreadActive.load())
		AENC_PipeWriteEvent(gAudioEventPipeWrite.load(), AENC_EVENT_END);
}

int AudioStopPathOpen()
{
	if (!ensureEventPipe())
		return -1;
	/* From here on a stop is kept for the thread, however early it comes. */
	gAudioThreadActive = true;
	return 0;
}

void *OMX_Audio_Encode_Test(void *args)
{
	const Args *taskArgs = static_cast<const Args *>(args);
	const int channels = taskArgs->aac_channels;
	const int samplerate = taskArgs->aac_samplerate;
	OMX_ERRORTYPE err = OMX_ErrorNone;
	AENC_Client *client = nullptr;
	OMX_CALLBACKTYPE *cb;
	OMX_U32 i;

	port_sem = new semp_t;
	semp_init(port_sem, 0);
	state_sem = new semp_t;
	semp_init(state_sem, 0);

	client = static_cast<AENC_Client *>(calloc(1, sizeof(AENC_Client)));
	if (!client) {
		err = OMX_ErrorInsufficientResources;
		goto end;
	}
	client->IpBuf_Pipe[0] = client->IpBuf_Pipe[1] = -1;
	client->OpBuf_Pipe[0] = client->OpBuf_Pipe[1] = -1;
	client->Event_Pipe[0] = client->Event_Pipe[1] = -1;
	gpAppData = client;
	client->eCompressionFormat =
		strcmp(taskArgs->aac_codec, "aaclc") == 0 ? OMX_AUDIO_CodingAAC : 0;
	client->nChannels = channels;
	client->bitrate = taskArgs->aac_bitrate;
	client->samplerate = samplerate;
	client->outputformat = streamFormat(taskArgs->aac_format);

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
	initRecord(client->pInPortDef, 0);
	err = OMX_GetParameter(client->pHandle, OMX_IndexParamPortDefinition, client->pInPortDef);
	if (err != OMX_ErrorNone)
		goto freeHandle;
	initRecord(client->pOutPortDef, 1);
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
		destroySem(&port_sem);
		puts("AUDIO: mark 2");
		destroySem(&state_sem);
		puts("AUDIO: mark 3");
	}

end:
	/* The bridge socket and the capture handle stay open: one run per process. */
	if (client) {
		/* A stop that comes now finds no client to reach. */
		gpAppData = nullptr;
		AENC_FreeResources(client);
		puts("AUDIO: mark 4");
		free(client);
		puts("AUDIO: mark 5");
	}
	gAudioThreadActive = false;
	puts("*** Audio Encode End ***");
	fflush(stdout);
	pthread_exit(nullptr);
}
