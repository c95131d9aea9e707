/*
 * Brings the audio encoder from a zeroed client record to Executing: it copies the settings,
 * allocates the client's resources, gets the DSP encoder handle, sets parameters, enables both
 * ports, moves through Idle to Executing, opens capture and primes both buffers. Each wait pends
 * on port_sem or state_sem, posted by AENC_EventHandler, so both must exist before the call. The
 * returned AENC_StartResult tells the caller how far to unwind: End before a handle exists,
 * FreeHandle once it does, Teardown once Executing.
 */
#include "aenc_start.h"

#include <cstdio>
#include <sys/select.h>

#include "aenc_pipes.h"
#include "audio_udp_bridge.h"

namespace
{

/* An error reported while the buffers were attached ends the start. */
bool erredWhileCreating(AENC_Client *client)
{
	// Polls the event pipe with a zero timeout, so it never blocks when nothing was reported.
	int fd = client->Event_Pipe[0];
	fd_set readable;
	FD_ZERO(&readable);
	FD_SET(fd, &readable);
	struct timeval none = { 0, 0 };
	if (select(fd + 1, &readable, nullptr, nullptr, &none) <= 0)
		return false;
	long code = AENC_PipeReadEvent(fd);
	if (code == AENC_EVENT_ERROR) {
		puts("Encoder returned an error while creating. Check your input parameters");
		return true;
	}
	/* A stop asked for meanwhile is left for the main loop. */
	if (code == AENC_EVENT_END)
		AENC_PipeWriteEvent(client->Event_Pipe[1], AENC_EVENT_END);
	return false;
}

OMX_ERRORTYPE allocateOneBuffer(AENC_Client *client, OMX_U32 port,
				const OMX_PARAM_PORTDEFINITIONTYPE *def,
				OMX_BUFFERHEADERTYPE **buffer)
{
	/* One header per port is all the client keeps. */
	if (def->nBufferCountActual < 1)
		return OMX_ErrorNone;
	// With a count below 1 the header stays null, as the zeroed record left it, and the priming
	// step skips that port.
	return OMX_AllocateBuffer(client->pHandle, buffer, port, client, def->nBufferSize);
}

} // namespace

AENC_StartResult AENC_StartEncoder(AENC_Client *client, const AENC_StartSettings &settings,
				   const AENC_StartSteps &steps, OMX_ERRORTYPE *err)
{
	// Marks every pipe unopened first, so AENC_FreeResources after a failure part-way through
	// AENC_AllocateResources closes only what was opened.
	client->IpBuf_Pipe[0] = client->IpBuf_Pipe[1] = -1;
	client->OpBuf_Pipe[0] = client->OpBuf_Pipe[1] = -1;
	client->Event_Pipe[0] = client->Event_Pipe[1] = -1;
	gpAppData = client;
	// Any codec other than "aaclc" leaves the compression format 0.
	client->eCompressionFormat = strcmp(settings.codec, "aaclc") == 0 ? OMX_AUDIO_CodingAAC : 0;
	client->nChannels = settings.channels;
	client->bitrate = settings.bitrate;
	client->samplerate = settings.samplerate;
	client->outputformat = AENC_StreamFormat(settings.format);

	/* Resources and the component. */
	*err = AENC_AllocateResources(client);
	if (*err != OMX_ErrorNone)
		return AENC_StartResult::End;
	client->eState = OMX_StateInvalid;
	OMX_CALLBACKTYPE *cb = client->pCb;
	cb->EventHandler = AENC_EventHandler;
	cb->EmptyBufferDone = AENC_EmptyBufferDone;
	cb->FillBufferDone = AENC_FillBufferDone;
	*err = OMX_GetHandle(&client->pHandle, "OMX.TI.DSP.AUDENC", client, cb);
	if (*err != OMX_ErrorNone || !client->pHandle) {
		puts("Couldn't get a handle");
		if (*err != OMX_ErrorNone)
			printf("... because OMX_GetHandle() returned an error [0x%08X]/%s\n",
			       static_cast<unsigned int>(*err), AENC_GetEncoderErrorString(*err));
		else
			puts("... because pHandle == NULL!");
		client->pHandle = nullptr;
		return AENC_StartResult::End;
	}

	/* Parameters. */
	client->pComponent = static_cast<OMX_COMPONENTTYPE *>(client->pHandle);
	AENC_SetParamPortDefinition(client);
	fflush(stdout);

	/* Ports. */
	if (OMX_SendCommand(client->pHandle, OMX_CommandPortEnable, 0, nullptr) == OMX_ErrorNone)
		semp_pend(port_sem);
	// A port whose enable command is refused is not waited for, since no completion would post
	// port_sem.
	if (OMX_SendCommand(client->pHandle, OMX_CommandPortEnable, 1, nullptr) == OMX_ErrorNone)
		semp_pend(port_sem);

	/* Loaded to Idle with one buffer on each port. */
	AENC_InitRecord(client->pInPortDef, 0);
	*err = OMX_GetParameter(client->pHandle, OMX_IndexParamPortDefinition, client->pInPortDef);
	if (*err != OMX_ErrorNone)
		return AENC_StartResult::FreeHandle;
	AENC_InitRecord(client->pOutPortDef, 1);
	*err = OMX_GetParameter(client->pHandle, OMX_IndexParamPortDefinition, client->pOutPortDef);
	if (*err != OMX_ErrorNone)
		return AENC_StartResult::FreeHandle;
	*err = OMX_SendCommand(client->pHandle, OMX_CommandStateSet, OMX_StateIdle, nullptr);
	if (*err != OMX_ErrorNone)
		return AENC_StartResult::FreeHandle;
	*err = allocateOneBuffer(client, 0, client->pInPortDef, &client->pInBuff[0]);
	if (*err != OMX_ErrorNone)
		return AENC_StartResult::FreeHandle;
	*err = allocateOneBuffer(client, 1, client->pOutPortDef, &client->pOutBuff[0]);
	if (*err != OMX_ErrorNone)
		return AENC_StartResult::FreeHandle;
	// The Idle transition is waited for only after both buffers are allocated, because the
	// component completes Loaded to Idle once its ports hold their buffers.
	semp_pend(state_sem);
	if (erredWhileCreating(client))
		return AENC_StartResult::FreeHandle;

	/* Executing, and the capture device. */
	*err = OMX_SendCommand(client->pHandle, OMX_CommandStateSet, OMX_StateExecuting, nullptr);
	if (*err != OMX_ErrorNone)
		return AENC_StartResult::FreeHandle;
	semp_pend(state_sem);
	puts(steps.executingLine);
	// Frames of 16-bit samples per input buffer: e.g. 4096 bytes over 2 channels gives 4096 / 4 =
	// 1024 frames as the capture period.
	const int period = static_cast<int>(client->pInPortDef->nBufferSize /
					    static_cast<OMX_U32>(settings.channels * 2));
	*err = steps.openCapture(settings.channels, settings.samplerate, period, steps.audioType);
	if (*err != OMX_ErrorNone) {
		puts("Audio driver configuration failed ");
		return AENC_StartResult::Teardown;
	}

	/* Prime both ports. */
	if (client->pInBuff[0]) {
		/*
		 * An empty first read still goes to the encoder, as in the main
		 * loop: otherwise the only input buffer would never return.
		 */
		if (AENC_FillData(client, client->pInBuff[0]) == 0)
			printf("filldata %d break\n", 0);
		*err = OMX_EmptyThisBuffer(client->pHandle, client->pInBuff[0]);
		if (*err != OMX_ErrorNone)
			return AENC_StartResult::Teardown;
		puts("etb called");
	}
	if (client->pOutBuff[0]) {
		*err = OMX_FillThisBuffer(client->pHandle, client->pOutBuff[0]);
		if (*err != OMX_ErrorNone)
			return AENC_StartResult::Teardown;
	}
	SetupAudioUdpBridge();
	// Records the state the component now reports, replacing the OMX_StateInvalid set before the
	// handle was got.
	OMX_GetState(client->pHandle, &client->eState);
	puts("... here we go (Audio) ...");
	// The main loop counts encoded frames from zero.
	client->nEncodedFrms = 0;
	return AENC_StartResult::Running;
}
