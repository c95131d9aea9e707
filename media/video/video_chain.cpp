/*
 * The video chain both daemons drive: creates the six components in a fixed
 * order, gives them their settings, wires them through the host, takes them
 * Loaded -> Idle -> Executing, and later takes everything down again.
 */
#include "video/video_chain.h"

#include "video/ilclient_fatal.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace
{

const char kCaptureName[] = "OMX.TI.VPSSM3.VFCC";
const char kDecoderControlName[] = "OMX.TI.VPSSM3.CTRL.TVP";
const char kScalerName[] = "OMX.TI.VPSSM3.VFPC.DEIHDUALOUT";
const char kEncoderName[] = "OMX.TI.DUCATI.VIDENC";
const char kDisplayName[] = "OMX.TI.VPSSM3.VFDC";
const char kDisplayControllerName[] = "OMX.TI.VPSSM3.CTRL.DC";

/* Scaler output ports: 4:2:2 to the display, NV12 to the encoder. */
const OMX_U32 kDeiOutDisplay = 16;
// In the scaler's private record, outPortParams[0] describes port 16 and outPortParams[1]
// describes port 17. Enabling, allocation, connection and freeing all rely on this pairing.
const OMX_U32 kDeiOutEncoder = 17;

// comp becomes the application data the callbacks receive for this handle. Both an OMX error and a
// null handle count as failure. On failure, handles created earlier stay in app for
// VideoChainAbandon.
bool getHandle(IL_Client *app, OMX_HANDLETYPE *handle, const char *name,
	       IL_CLIENT_COMP_PRIVATE *comp)
{
	OMX_ERRORTYPE err = OMX_GetHandle(handle, name, comp, &app->pCb);
	if (err != OMX_ErrorNone || !*handle) {
		printf("Error in Get Handle function : %s \n", IL_ClientErrorToStr(err));
		return false;
	}
	return true;
}

/* The display path cannot be done without: a failure ends the process. */
void getDisplayHandle(IL_Client *app, OMX_HANDLETYPE *handle, const char *name)
{
	OMX_ERRORTYPE err = OMX_GetHandle(handle, name, app->disILComp, &app->pCb);
	if (err != OMX_ErrorNone || !*handle)
		IL_CLIENT_FATAL("failed to get handle\n");
}

/* A refused command never completes: nothing to wait for then. */
void enablePort(OMX_HANDLETYPE handle, OMX_U32 port, IL_CLIENT_COMP_PRIVATE *comp)
{
	// With the command accepted, the call blocks on port_sem until the enable completes, so ports
	// are enabled one after another.
	if (OMX_SendCommand(handle, OMX_CommandPortEnable, port, nullptr) == OMX_ErrorNone)
		semp_pend(comp->port_sem);
}

/* Every failure line is its text, the error's name, " \n". */
bool reportBufferCall(OMX_ERRORTYPE err, const char *failure)
{
	if (err != OMX_ErrorNone) {
		printf("%s%s \n", failure, IL_ClientErrorToStr(err));
		return false;
	}
	return true;
}

// The state command is only sent here; each caller waits on done_sem itself. For Idle it first
// hands over the buffers, because in OMX the move from Loaded to Idle completes only once every
// enabled port has all its buffers.
bool setState(OMX_HANDLETYPE handle, OMX_STATETYPE state, const char *failure)
{
	return reportBufferCall(OMX_SendCommand(handle, OMX_CommandStateSet, state, nullptr),
				failure);
}

const char kIdleFailure[] = "Error in SendCommand()-OMX_StateIdle State set : ";
const char kExecutingFailure[] = "Error from SendCommand-Executing State set :";
const char kStopFailure[] = "Error from SendCommand-Idle State set :";
const char kLoadedFailure[] = "Error in SendCommand()-OMX_StateLoaded State set : ";
const char kFreeBufferFailure[] = "Error in OMX_FreeBuffer : ";

// Creates the components in pipeline order. Each one gets its settings and enabled ports straight
// after it is created, before the next is made. Capture and the decoder control share capILComp;
// the display and its controller share disILComp.
bool createComponents(IL_Client *app, const VideoChainHooks &hooks)
{
	if (hooks.handleRegion)
		hooks.handleRegion(true);

	if (!getHandle(app, &app->pCapHandle, kCaptureName, app->capILComp))
		return false;
	app->capILComp->handle = app->pCapHandle;
	puts(" capture compoenent is created ");
	/* The decoder control reports through the capture's record. */
	if (!getHandle(app, &app->pTvpHandle, kDecoderControlName, app->capILComp))
		return false;
	puts(" control TVP compoenent is created ");
	IL_ClientSetCaptureParams(app, hooks.params);
	puts("enable capture output port ");
	enablePort(app->pCapHandle, 0, app->capILComp);

	if (!getHandle(app, &app->pDeiHandle, kScalerName, app->deiILComp))
		return false;
	app->deiILComp->handle = app->pDeiHandle;
	puts(" dei compoenent is created ");
	IL_ClientSetDeiParams(app);
	puts("enable dei input port ");
	enablePort(app->pDeiHandle, 0, app->deiILComp);
	puts("enable dei output port 0 ");
	enablePort(app->pDeiHandle, kDeiOutDisplay, app->deiILComp);
	puts("enable dei output port 1 ");
	enablePort(app->pDeiHandle, kDeiOutEncoder, app->deiILComp);

	if (!getHandle(app, &app->pEncHandle, kEncoderName, app->encILComp))
		return false;
	app->encILComp->handle = app->pEncHandle;
	puts(" encoder compoenent is created ");
	// The result is not checked: every failure inside this call already ends the process.
	IL_ClientSetEncodeParams(app, hooks.params);

	/* The display controller reports through the display's record. */
	getDisplayHandle(app, &app->pDisHandle, kDisplayName);
	app->disILComp->handle = app->pDisHandle;
	printf("found handle %p for component %s \n", app->pDisHandle, kDisplayName);
	puts(" got display handle ");
	getDisplayHandle(app, &app->pctrlHandle, kDisplayControllerName);
	printf("found handle %p for component %s\n", app->pctrlHandle, kDisplayControllerName);

	if (hooks.handleRegion)
		hooks.handleRegion(false);
	return true;
}

// For each component the order is: send Idle, provide its buffers, then wait for its completion.
// The scaler's input uses capture buffers, the encoder's input uses scaler port 17 buffers and the
// display's input uses scaler port 16 buffers. Each producer must therefore be allocated before
// its consumer, which fixes the order.
bool toIdle(IL_Client *app)
{
	IL_CLIENT_COMP_PRIVATE *cap = app->capILComp;
	IL_CLIENT_COMP_PRIVATE *dei = app->deiILComp;
	IL_CLIENT_COMP_PRIVATE *enc = app->encILComp;
	IL_CLIENT_COMP_PRIVATE *dis = app->disILComp;
	IL_CLIENT_OUTPORT_PARAMS *capOut = &cap->outPortParams[0];
	IL_CLIENT_INPORT_PARAMS *deiIn = &dei->inPortParams[0];
	IL_CLIENT_OUTPORT_PARAMS *deiOut16 = &dei->outPortParams[0];
	IL_CLIENT_OUTPORT_PARAMS *deiOut17 = &dei->outPortParams[1];
	IL_CLIENT_INPORT_PARAMS *encIn = &enc->inPortParams[0];
	IL_CLIENT_OUTPORT_PARAMS *encOut = &enc->outPortParams[0];
	IL_CLIENT_INPORT_PARAMS *disIn = &dis->inPortParams[0];

	// The decoder control's completion is awaited on the capture's semaphore before the capture's
	// own Idle is sent, so each wait takes exactly one completion.
	if (!setState(app->pTvpHandle, OMX_StateIdle, kIdleFailure))
		return false;
	semp_pend(cap->done_sem);

	if (!setState(app->pCapHandle, OMX_StateIdle, kIdleFailure))
		return false;
	for (OMX_U32 i = 0; i < capOut->nBufferCountActual; i++) {
		if (!reportBufferCall(OMX_AllocateBuffer(app->pCapHandle, &capOut->pOutBuff[i], 0,
							 app, capOut->nBufferSize),
				      "Capture: Error in OMX_AllocateBuffer() : "))
			return false;
	}
	printf(" Capture outport buffers allocated \n ");
	semp_pend(cap->done_sem);
	puts(" Capture is in IDLE state ");

	/* The scaler's input headers sit on the capture's buffers, number by number. */
	if (!setState(app->pDeiHandle, OMX_StateIdle, kIdleFailure))
		return false;
	// The capture's headers are indexed by the scaler's input count, so that count must not exceed
	// the capture's.
	for (OMX_U32 i = 0; i < deiIn->nBufferCountActual; i++) {
		if (!reportBufferCall(OMX_UseBuffer(app->pDeiHandle, &deiIn->pInBuff[i], 0, dei,
						    capOut->nBufferSize,
						    capOut->pOutBuff[i]->pBuffer),
				      "Error in OMX_UseBuffer()-input Port State set : "))
			return false;
	}
	printf(" Dei input port use buffer done \n ");
	for (OMX_U32 i = 0; i < deiOut16->nBufferCountActual; i++) {
		if (!reportBufferCall(OMX_AllocateBuffer(app->pDeiHandle, &deiOut16->pOutBuff[i],
							 kDeiOutDisplay, app,
							 deiOut16->nBufferSize),
				      "Error in OMX_AllocateBuffer()-Output Port State set : "))
			return false;
	}
	for (OMX_U32 i = 0; i < deiOut17->nBufferCountActual; i++) {
		if (!reportBufferCall(OMX_AllocateBuffer(app->pDeiHandle, &deiOut17->pOutBuff[i],
							 kDeiOutEncoder, app,
							 deiOut17->nBufferSize),
				      "Error in OMX_AllocateBuffer()-Output Port State set : "))
			return false;
	}
	printf(" DEI outport buffers allocated \n ");
	semp_pend(dei->done_sem);
	puts(" DEI is in IDLE state ");

	if (!setState(app->pEncHandle, OMX_StateIdle, kIdleFailure))
		return false;
	for (OMX_U32 i = 0; i < encIn->nBufferCountActual; i++) {
		if (!reportBufferCall(OMX_UseBuffer(app->pEncHandle, &encIn->pInBuff[i], 0, enc,
						    deiOut17->nBufferSize,
						    deiOut17->pOutBuff[i]->pBuffer),
				      "Error in encode OMX_UseBuffer(): "))
			return false;
	}
	printf(" encoder input port use buffer done \n ");
	for (OMX_U32 i = 0; i < encOut->nBufferCountActual; i++) {
		if (!reportBufferCall(OMX_AllocateBuffer(app->pEncHandle, &encOut->pOutBuff[i], 1,
							 app, encOut->nBufferSize),
				      "Error in OMX_AllocateBuffer()-Output Port State set : "))
			return false;
	}
	printf(" encoder outport buffers allocated \n ");
	semp_pend(enc->done_sem);
	printf(" Encoder state IDLE \n ");

	// The controller shares the display's semaphore and has no buffers, so its Idle is awaited
	// before the display's is sent.
	if (!setState(app->pctrlHandle, OMX_StateIdle, kIdleFailure))
		return false;
	semp_pend(dis->done_sem);
	printf(" ctrl-dc state IDLE \n ");

	if (!setState(app->pDisHandle, OMX_StateIdle, kIdleFailure))
		return false;
	for (OMX_U32 i = 0; i < disIn->nBufferCountActual; i++) {
		if (!reportBufferCall(OMX_UseBuffer(app->pDisHandle, &disIn->pInBuff[i], 0, dis,
						    deiOut16->nBufferSize,
						    deiOut16->pOutBuff[i]->pBuffer),
				      "Error in Display OMX_UseBuffer()- "))
			return false;
	}
	puts(" display buffers allocated \n waiting for IDLE");
	semp_pend(dis->done_sem);
	printf(" display state IDLE \n ");
	return true;
}

// Each completion is awaited before the next command. The shared semaphores (display with
// controller, capture with decoder control) therefore count one transition per wait.
bool toExecuting(IL_Client *app)
{
	/* Downstream first, so that nothing is produced before it can be taken. */
	const struct {
		OMX_HANDLETYPE handle;
		semp_t *done;
		const char *line;
	} order[] = {
		{ app->pctrlHandle, app->disILComp->done_sem,
		  " display control state execute \n " },
		{ app->pDisHandle, app->disILComp->done_sem, " display state execute \n " },
		{ app->pEncHandle, app->encILComp->done_sem, " encoder state execute \n " },
		{ app->pDeiHandle, app->deiILComp->done_sem, " dei state execute \n " },
		{ app->pCapHandle, app->capILComp->done_sem, " capture state execute \n " },
		{ app->pTvpHandle, app->capILComp->done_sem,
		  " capture control ( TVP ) state execute \n " },
	};
	for (const auto &step : order) {
		if (!setState(step.handle, OMX_StateExecuting, kExecutingFailure))
			return false;
		semp_pend(step.done);
		printf("%s", step.line);
	}
	return true;
}

// The message is zeroed, so every field except cmd is 0. A short write is only reported, and that
// task then never sees its EXIT.
void sendExit(IL_CLIENT_COMP_PRIVATE *comp)
{
	IL_CLIENT_PIPE_MSG msg;
	memset(&msg, 0, sizeof(msg));
	msg.cmd = IL_CLIENT_PIPE_CMD_EXIT;
	if (write(comp->localPipe[1], &msg, sizeof(msg)) != sizeof(msg))
		puts("Error writing to local Pipe!");
}

// Stops at the first refused header, leaving the rest allocated.
bool freeBuffers(OMX_HANDLETYPE handle, OMX_U32 port, OMX_BUFFERHEADERTYPE **headers, OMX_U32 count)
{
	for (OMX_U32 i = 0; i < count; i++) {
		if (!reportBufferCall(OMX_FreeBuffer(handle, port, headers[i]), kFreeBufferFailure))
			return false;
	}
	return true;
}

bool freeHandle(OMX_HANDLETYPE handle)
{
	OMX_ERRORTYPE err = OMX_FreeHandle(handle);
	if (err != OMX_ErrorNone) {
		printf("Error in Free Handle function : %s \n", IL_ClientErrorToStr(err));
		return false;
	}
	return true;
}

} // namespace

// The callbacks are set before any handle is created, because getHandle passes &app->pCb to
// OMX_GetHandle. A false return leaves any components created so far in place for the caller to
// free.
bool VideoChainBuild(IL_Client *app, const VideoChainHooks &hooks)
{
	app->pCb.EventHandler = IL_ClientCbEventHandler;
	app->pCb.EmptyBufferDone = IL_ClientCbEmptyBufferDone;
	app->pCb.FillBufferDone = IL_ClientCbFillBufferDone;

	if (!createComponents(app, hooks))
		return false;

	IL_ClientSetDisplayParams(app, hooks.params);
	puts("enable input port ");
	enablePort(app->pDisHandle, 0, app->disILComp);

	// The three links are capture 0 to scaler 0, scaler 17 to encoder 0, and scaler 16 to display
	// 0. They are made after every port is enabled and before any state change.
	IL_ClientConnectComponents(app->capILComp, 0, app->deiILComp, 0);
	printf(" connect call for capture-Dei \n ");
	IL_ClientConnectComponents(app->deiILComp, kDeiOutEncoder, app->encILComp, 0);
	printf(" connect call for dei- encoder \n ");
	IL_ClientConnectComponents(app->deiILComp, kDeiOutDisplay, app->disILComp, 0);
	printf(" connect call for dei-display \n ");

	return toIdle(app) && toExecuting(app);
}

// Frees each handle that is not null and sets it to null on success. After a failure it keeps
// trying the rest, and returns true only when every present handle was freed. Handles that were
// never created must already be null.
bool VideoChainAbandon(IL_Client *app, const VideoChainHooks &hooks)
{
	bool freed = true;
	OMX_HANDLETYPE *const handles[] = {
		&app->pCapHandle, &app->pTvpHandle, &app->pEncHandle,
		&app->pDeiHandle, &app->pDisHandle, &app->pctrlHandle,
	};

	if (hooks.handleRegion)
		hooks.handleRegion(true);
	for (OMX_HANDLETYPE *handle : handles) {
		if (!*handle)
			continue;
		if (freeHandle(*handle))
			*handle = nullptr;
		else
			freed = false;
	}
	if (hooks.handleRegion)
		hooks.handleRegion(false);
	if (freed)
		puts(" components of the failed start freed ");
	return freed;
}

// When attr is null the thread gets the default attributes. The result is true only when
// pthread_create succeeds.
bool VideoChainStartThread(pthread_t *id, pthread_attr_t *attr, void *(*body)(void *), void *arg)
{
	if (attr)
		pthread_attr_init(attr);
	return pthread_create(id, attr, body, arg) == 0;
}

// Sends EXIT to the four connect tasks and joins them, then takes every component to Idle. Next it
// joins the encoded-stream task and takes each component to Loaded while freeing its buffers.
// Finally it frees the handles and closes the output file. The first failure returns false and
// leaves every later step undone.
bool VideoChainTearDown(IL_Client *app, const VideoChainHooks &hooks)
{
	IL_CLIENT_COMP_PRIVATE *cap = app->capILComp;
	IL_CLIENT_COMP_PRIVATE *dei = app->deiILComp;
	IL_CLIENT_COMP_PRIVATE *enc = app->encILComp;
	IL_CLIENT_COMP_PRIVATE *dis = app->disILComp;

	sendExit(dei);
	sendExit(cap);
	sendExit(dis);
	sendExit(enc);
	/*
	 * A connect task may still be busy with the messages before its EXIT, and
	 * those touch buffer headers: it must be gone before any buffer is freed.
	 * None of them blocks, so each ends at its EXIT at the latest.
	 */
	pthread_join(enc->connDataStrmThrdId, nullptr);
	pthread_join(dei->connDataStrmThrdId, nullptr);
	pthread_join(cap->connDataStrmThrdId, nullptr);
	pthread_join(dis->connDataStrmThrdId, nullptr);

	const struct {
		OMX_HANDLETYPE handle;
		semp_t *done;
		const char *line;
	} idle[] = {
		{ app->pCapHandle, cap->done_sem, " capture state idle \n " },
		{ app->pTvpHandle, cap->done_sem, " control tvp state idle \n " },
		{ app->pDeiHandle, dei->done_sem, " DEI state idle \n " },
		{ app->pDisHandle, dis->done_sem, " display state idle \n " },
		{ app->pctrlHandle, dis->done_sem, " display control state idle \n " },
		{ app->pEncHandle, enc->done_sem, " Encoder state idle \n " },
	};
	// Capture goes to Idle first, so nothing new is produced while the components downstream stop.
	for (const auto &step : idle) {
		if (!setState(step.handle, OMX_StateIdle, kStopFailure))
			return false;
		semp_pend(step.done);
		printf("%s", step.line);
	}
	/*
	 * With the encoder in Idle every output buffer is back with the task
	 * that takes the encoded stream, whose next hand-back fails if a stop
	 * has not ended it already: it is gone before its buffers are freed, and
	 * before the recording file is closed.
	 */
	pthread_join(enc->outDataStrmThrdId, nullptr);

	IL_CLIENT_INPORT_PARAMS *disIn = &dis->inPortParams[0];
	// The buffers are freed between the Loaded command and the wait, because the move from Idle to
	// Loaded completes only once every buffer is gone.
	if (!setState(app->pDisHandle, OMX_StateLoaded, kLoadedFailure) ||
	    !freeBuffers(app->pDisHandle, 0, disIn->pInBuff, disIn->nBufferCountActual))
		return false;
	semp_pend(dis->done_sem);
	printf(" display state loaded \n ");

	// The controller has no buffers, and its completion arrives on the display's semaphore.
	if (!setState(app->pctrlHandle, OMX_StateLoaded, kLoadedFailure))
		return false;
	semp_pend(dis->done_sem);
	printf(" ctrl-dc state loaded \n ");

	IL_CLIENT_INPORT_PARAMS *encIn = &enc->inPortParams[0];
	IL_CLIENT_OUTPORT_PARAMS *encOut = &enc->outPortParams[0];
	if (!setState(app->pEncHandle, OMX_StateLoaded, kLoadedFailure) ||
	    !freeBuffers(app->pEncHandle, 0, encIn->pInBuff, encIn->nBufferCountActual) ||
	    !freeBuffers(app->pEncHandle, 1, encOut->pOutBuff, encOut->nBufferCountActual))
		return false;
	semp_pend(enc->done_sem);
	printf(" encoder state loaded \n ");

	IL_CLIENT_INPORT_PARAMS *deiIn = &dei->inPortParams[0];
	IL_CLIENT_OUTPORT_PARAMS *deiOut16 = &dei->outPortParams[0];
	IL_CLIENT_OUTPORT_PARAMS *deiOut17 = &dei->outPortParams[1];
	if (!setState(app->pDeiHandle, OMX_StateLoaded, kLoadedFailure) ||
	    !freeBuffers(app->pDeiHandle, 0, deiIn->pInBuff, deiIn->nBufferCountActual) ||
	    !freeBuffers(app->pDeiHandle, kDeiOutDisplay, deiOut16->pOutBuff,
			 deiOut16->nBufferCountActual) ||
	    !freeBuffers(app->pDeiHandle, kDeiOutEncoder, deiOut17->pOutBuff,
			 deiOut17->nBufferCountActual))
		return false;
	semp_pend(dei->done_sem);
	printf(" dei state loaded \n ");

	IL_CLIENT_OUTPORT_PARAMS *capOut = &cap->outPortParams[0];
	if (!setState(app->pCapHandle, OMX_StateLoaded, kLoadedFailure) ||
	    !freeBuffers(app->pCapHandle, 0, capOut->pOutBuff, capOut->nBufferCountActual))
		return false;
	semp_pend(cap->done_sem);
	printf(" capture state loaded \n ");

	if (!setState(app->pTvpHandle, OMX_StateLoaded, kLoadedFailure))
		return false;
	semp_pend(cap->done_sem);
	printf(" ctrl-tvp state loaded \n ");

	if (hooks.handleRegion)
		hooks.handleRegion(true);
	// Handles are freed in the same order they were created, with a consumer-facing handle never
	// freed before its Loaded state was reached above.
	if (!freeHandle(app->pCapHandle))
		return false;
	puts(" capture free handle ");
	if (!freeHandle(app->pTvpHandle))
		return false;
	puts(" ctrl-tvp free handle ");
	if (!freeHandle(app->pEncHandle))
		return false;
	puts(" encoder free handle ");
	if (!freeHandle(app->pDeiHandle))
		return false;
	puts(" dei free handle ");
	if (!freeHandle(app->pDisHandle))
		return false;
	puts(" display free handle ");
	if (!freeHandle(app->pctrlHandle))
		return false;
	if (hooks.handleRegion)
		hooks.handleRegion(false);
	puts(" ctrl-dc free handle ");

	if (app->fOut) {
		fclose(app->fOut);
		// Set to null, so a later close of fOut cannot act on the stale stream.
		app->fOut = nullptr;
	}
	return true;
}
