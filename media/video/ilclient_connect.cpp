/*
 * The connect task of a component and the four pipe commands it serves.
 * Every OpenMAX buffer call of a component is made here, on its own task.
 */
#include "video/ilclient.h"
#include "video/ilclient_pipe.h"

#include <stdio.h>
#include <string.h>

OMX_ERRORTYPE IL_ClientProcessPipeCmdETB(IL_CLIENT_COMP_PRIVATE *thisComp,
					 IL_CLIENT_PIPE_MSG *pipeMsg)
{
	OMX_BUFFERHEADERTYPE *self = nullptr;

	// Headers never cross components, so the buffer address sent by the peer is matched to this
	// component's own input header.
	IL_ClientUtilGetSelfBufHeader(thisComp, pipeMsg->bufHeader.pBuffer, ILCLIENT_INPUT_PORT,
				      pipeMsg->bufHeader.nInputPortIndex, &self);
	/* A buffer of no header of ours is refused by the component. */
	if (!self)
		return OMX_ErrorBadParameter;
	// The producer's payload description, flags and marks are copied onto our header; nTickCount
	// is reset to 0 instead of copied.
	self->nFilledLen = pipeMsg->bufHeader.nFilledLen;
	self->nOffset = pipeMsg->bufHeader.nOffset;
	self->nTimeStamp = pipeMsg->bufHeader.nTimeStamp;
	self->nFlags = pipeMsg->bufHeader.nFlags;
	self->hMarkTargetComponent = pipeMsg->bufHeader.hMarkTargetComponent;
	self->pMarkData = pipeMsg->bufHeader.pMarkData;
	self->nTickCount = 0;
	return OMX_EmptyThisBuffer(thisComp->handle, self);
}

OMX_ERRORTYPE IL_ClientProcessPipeCmdFTB(IL_CLIENT_COMP_PRIVATE *thisComp,
					 IL_CLIENT_PIPE_MSG *pipeMsg)
{
	OMX_BUFFERHEADERTYPE *self = nullptr;

	// Same lookup on the output side, where nOutputPortIndex is an OpenMAX number offset by
	// startOutportIndex.
	IL_ClientUtilGetSelfBufHeader(thisComp, pipeMsg->bufHeader.pBuffer, ILCLIENT_OUTPUT_PORT,
				      pipeMsg->bufHeader.nOutputPortIndex, &self);
	if (!self)
		return OMX_ErrorBadParameter;
	return OMX_FillThisBuffer(thisComp->handle, self);
}

OMX_ERRORTYPE IL_ClientProcessPipeCmdEBD(IL_CLIENT_COMP_PRIVATE *thisComp,
					 IL_CLIENT_PIPE_MSG *pipeMsg)
{
	OMX_BUFFERHEADERTYPE *emptied = pipeMsg->pbufHeader;
	// The emptied buffer belongs to the upstream component, so it goes back to that component's
	// connect task as FTB for the output port it came from.
	IL_CLIENT_INPORT_PARAMS *in = &thisComp->inPortParams[emptied->nInputPortIndex];

	IL_CLIENT_PIPE_MSG ftb;
	memset(&ftb, 0, sizeof(ftb));
	ftb.cmd = IL_CLIENT_PIPE_CMD_FTB;
	// Only the address and the port travel; the peer finds its own header from them.
	ftb.bufHeader.pBuffer = emptied->pBuffer;
	ftb.bufHeader.nOutputPortIndex = in->connInfo.remotePort;
	if (!IL_ClientPipeWrite(in->connInfo.remotePipe[1], &ftb, sizeof(ftb))) {
		puts("Error writing to remote Pipe!");
		return OMX_ErrorNotReady;
	}
	return OMX_ErrorNone;
}

OMX_ERRORTYPE IL_ClientProcessPipeCmdFBD(IL_CLIENT_COMP_PRIVATE *thisComp,
					 IL_CLIENT_PIPE_MSG *pipeMsg)
{
	OMX_BUFFERHEADERTYPE *filled = pipeMsg->pbufHeader;
	IL_CLIENT_OUTPORT_PARAMS *out =
		&thisComp->outPortParams[filled->nOutputPortIndex - thisComp->startOutportIndex];

	IL_CLIENT_PIPE_MSG etb;
	memset(&etb, 0, sizeof(etb));
	etb.cmd = IL_CLIENT_PIPE_CMD_ETB;
	// A filled buffer is offered downstream as ETB, carrying length, offset, time stamp, flags,
	// marks and tick count, addressed to the peer's input position.
	etb.bufHeader.pBuffer = filled->pBuffer;
	etb.bufHeader.nFilledLen = filled->nFilledLen;
	etb.bufHeader.nOffset = filled->nOffset;
	etb.bufHeader.nTimeStamp = filled->nTimeStamp;
	etb.bufHeader.nFlags = filled->nFlags;
	etb.bufHeader.hMarkTargetComponent = filled->hMarkTargetComponent;
	etb.bufHeader.pMarkData = filled->pMarkData;
	etb.bufHeader.nTickCount = filled->nTickCount;
	etb.bufHeader.nInputPortIndex = out->connInfo.remotePort;
	if (!IL_ClientPipeWrite(out->connInfo.remotePipe[1], &etb, sizeof(etb))) {
		puts("Error writing to remote Pipe!");
		return OMX_ErrorNotReady;
	}
	return OMX_ErrorNone;
}

void *IL_ClientConnectLoop(IL_CLIENT_COMP_PRIVATE *thisComp, IL_CLIENT_PIPE_HANDLER ebd,
			   IL_CLIENT_PIPE_HANDLER fbd)
{
	IL_CLIENT_PIPE_MSG msg;

	// Output buffers of enabled, connected ports are queued once, before the first message is
	// read.
	IL_ClientUseInitialOutputResources(thisComp);
	for (;;) {
		/* Nothing but the teardown closes the pipe; a failed read ends the task
		 * instead of serving the previous message again. */
		if (!IL_ClientPipeRead(thisComp->localPipe[0], &msg, sizeof(msg)))
			return thisComp;

		switch (msg.cmd) {
		case IL_CLIENT_PIPE_CMD_ETB:
			// A refused ETB or FTB is written back onto the local pipe so the buffer is not lost,
			// and the task then ends; the message waits for the next reader of this pipe.
			if (IL_ClientProcessPipeCmdETB(thisComp, &msg) != OMX_ErrorNone) {
				IL_ClientPipeWrite(thisComp->localPipe[1], &msg, sizeof(msg));
				puts(" ETB: wait ");
				return thisComp;
			}
			break;
		case IL_CLIENT_PIPE_CMD_FTB:
			if (IL_ClientProcessPipeCmdFTB(thisComp, &msg) != OMX_ErrorNone) {
				IL_ClientPipeWrite(thisComp->localPipe[1], &msg, sizeof(msg));
				puts(" FTB: wait ");
				return thisComp;
			}
			break;
		case IL_CLIENT_PIPE_CMD_EBD:
			// Return values of the EBD and FBD handlers are not checked, so a failed forward does
			// not end the loop.
			ebd(thisComp, &msg);
			break;
		case IL_CLIENT_PIPE_CMD_FBD:
			fbd(thisComp, &msg);
			break;
		case IL_CLIENT_PIPE_CMD_EXIT:
			printf("exiting thread \n ");
			return thisComp;
		// Unknown commands are ignored and the loop reads on.
		default:
			break;
		}
	}
}

// Thread body that runs the shared loop with the default forwarding handlers for EBD and FBD.
void *IL_ClientConnInConnOutTask(void *threadsArg)
{
	return IL_ClientConnectLoop(static_cast<IL_CLIENT_COMP_PRIVATE *>(threadsArg),
				    IL_ClientProcessPipeCmdEBD, IL_ClientProcessPipeCmdFBD);
}
