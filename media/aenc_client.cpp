/*
 * The AAC encoder client shared by both audio threads.  The component's
 * callbacks only write into pipes or post the command semaphores; the
 * thread makes every component call.
 */
#include "aenc_client.h"
#include "aenc_pipes.h"
#include "video/ilclient.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

// Set by AENC_StartEncoder to the client it is starting.
std::atomic<AENC_Client *> gpAppData{ nullptr };
semp_t *port_sem = nullptr;
semp_t *state_sem = nullptr;

/*
 * The event pipe lives as long as the process: a stop request written while
 * the thread is still setting up, or while it tears down, never meets a
 * closed or reused descriptor, and SignalProcess, which also runs as a
 * signal handler, needs no lock to reach it.  Events left from an earlier
 * thread are drained before a new one starts.
 */
static std::atomic<int> gAudioEventPipeRead{ -1 };
static std::atomic<int> gAudioEventPipeWrite{ -1 };
// True only while a thread marks itself running; otherwise SignalProcess writes nothing, so a
// signal with no encoder thread leaves no stale stop on the pipe.
static std::atomic<bool> gAudioThreadActive{ false };

// Opens the pipe once and reuses it on every later call, testing the read end. Non-blocking, so a
// write from the signal handler never waits and draining ends as soon as the pipe is empty.
bool AENC_OpenEventPipe()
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

void AENC_DrainEventPipe()
{
	unsigned char scrap[64];
	int fd = gAudioEventPipeRead.load();
	// Loops until read returns 0 or -1, which on the empty non-blocking pipe happens at once; with
	// no pipe open it does nothing.
	while (fd >= 0 && read(fd, scrap, sizeof(scrap)) > 0)
		;
}

void AENC_SetThreadActive(bool active)
{
	gAudioThreadActive = active;
}

void AENC_DestroySem(semp_t **sem)
{
	// A second call does nothing because the pointer is nulled; the event handler tests for null
	// before posting, so completions after destruction post nothing.
	if (*sem) {
		semp_deinit(*sem);
		delete *sem;
		*sem = nullptr;
	}
}

OMX_AUDIO_AACSTREAMFORMATTYPE AENC_StreamFormat(const char *format)
{
	// Matched case-sensitively, so "adts" or any unknown name falls to MP2 ADTS; format must not
	// be null.
	if (strcmp(format, "RAW") == 0)
		return OMX_AUDIO_AACStreamFormatRAW;
	if (strcmp(format, "ADTS") == 0)
		return OMX_AUDIO_AACStreamFormatMP4ADTS;
	if (strcmp(format, "ADIF") == 0)
		return OMX_AUDIO_AACStreamFormatADIF;
	return OMX_AUDIO_AACStreamFormatMP2ADTS;
}

/* The encoder's errors are named as the video components' are. */
const char *AENC_GetEncoderErrorString(OMX_ERRORTYPE error)
{
	return IL_ClientErrorToStr(error);
}

// Returns at the first failure without undoing earlier steps, leaving AENC_FreeResources to
// release them; a failed pipe's fields are set to -1 so they are never closed.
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
	if (!AENC_OpenEventPipe())
		return OMX_ErrorContentPipeCreationFailed;
	// The client takes the process-wide event pipe's descriptors rather than a pipe of its own.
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
	// Closes only descriptors that are open and marks all four -1, so a second call closes
	// nothing.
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

// Needs a handle. Declares two audio ports from 0, then for each record reads the component's
// default, changes only its own fields and writes it back: port 0 PCM and port 1 AAC with one
// buffer each, PCM channels and rate, AAC bit rate and stream format. The first refused set
// returns its error.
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
	AENC_InitRecord(&def, 0);
	OMX_GetParameter(handle, OMX_IndexParamPortDefinition, &def);
	def.nBufferCountActual = 1;
	def.format.audio.eEncoding = OMX_AUDIO_CodingPCM;
	err = OMX_SetParameter(handle, OMX_IndexParamPortDefinition, &def);
	if (err != OMX_ErrorNone)
		return err;

	AENC_InitRecord(&def, 1);
	OMX_GetParameter(handle, OMX_IndexParamPortDefinition, &def);
	def.nBufferCountActual = 1;
	def.format.audio.eEncoding = OMX_AUDIO_CodingAAC;
	err = OMX_SetParameter(handle, OMX_IndexParamPortDefinition, &def);
	if (err != OMX_ErrorNone)
		return err;

	OMX_AUDIO_PARAM_PCMMODETYPE pcm;
	AENC_InitRecord(&pcm, 0);
	OMX_GetParameter(handle, OMX_IndexParamAudioPcm, &pcm);
	pcm.nChannels = static_cast<OMX_U32>(pAppData->nChannels);
	pcm.nSamplingRate = static_cast<OMX_U32>(pAppData->samplerate);
	err = OMX_SetParameter(handle, OMX_IndexParamAudioPcm, &pcm);
	if (err != OMX_ErrorNone)
		return err;

	OMX_AUDIO_PARAM_AACPROFILETYPE aac;
	AENC_InitRecord(&aac, 1);
	OMX_GetParameter(handle, OMX_IndexParamAudioAac, &aac);
	aac.nBitRate = static_cast<OMX_U32>(pAppData->bitrate);
	aac.eAACStreamFormat = pAppData->outputformat;
	return OMX_SetParameter(handle, OMX_IndexParamAudioAac, &aac);
}

// Rebuilds the output port after a settings change: disables port 1, frees its header, rereads its
// definition into pOutPortDef so the new buffer size applies, re-enables it and allocates one
// header of that size. Only pOutBuff[0] is handled, as the client keeps one header per port.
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
		// State changes wake state_sem and port enables or disables wake port_sem; other
		// completions are ignored, and a semaphore not yet created is skipped.
		if (nData1 == OMX_CommandStateSet) {
			if (state_sem)
				semp_post(state_sem);
		} else if (nData1 == OMX_CommandPortDisable || nData1 == OMX_CommandPortEnable) {
			if (port_sem)
				semp_post(port_sem);
		}
		return OMX_ErrorNone;
	case OMX_EventError: {
		// The error reaches the thread first; if that write fails, the state is not read and
		// NotReady is returned.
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
		// The rebuild's component calls run inside this callback.
		return AENC_ChangePortSettings(client);
	case OMX_EventBufferFlag:
		// The buffer flag is passed on as the same end event a stop request writes.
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
	// Queues the returned input header for the thread to refill; on a short write it prints the
	// bytes written against the pointer size.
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
	// Queues the filled output header for the thread to take the encoded data from.
	return AENC_PipeWriteHeader(client->OpBuf_Pipe[1], pBuffer, &written) ? OMX_ErrorNone
									      : OMX_ErrorNotReady;
}

// The end event it writes is the stop that the audio thread's main loop reads from the event pipe.
void SignalProcess(int sig)
{
	(void)sig;
	/* Runs as a signal handler too: one atomic load and one write(2). */
	if (gAudioThreadActive.load())
		AENC_PipeWriteEvent(gAudioEventPipeWrite.load(), AENC_EVENT_END);
}
