/*
 * The three OpenMAX callbacks of the video components.  They run on the
 * platform's threads and only post semaphores and write into pipes.
 */
#include "video/ilclient.h"
#include "video/ilclient_pipe.h"

#include <stdio.h>
#include <string.h>

namespace
{

// Names a state for the log; an unknown value gives an empty string.
const char *stateLine(OMX_U32 state)
{
	switch (state) {
	case OMX_StateInvalid:
		return "OMX_StateInvalid ";
	case OMX_StateLoaded:
		return "OMX_StateLoaded ";
	case OMX_StateIdle:
		return "OMX_StateIdle ";
	case OMX_StateExecuting:
		return "OMX_StateExecuting ";
	case OMX_StatePause:
		return "OMX_StatePause";
	case OMX_StateWaitForResources:
		return "OMX_StateWaitForResources";
	default:
		return "";
	}
}

} // namespace

OMX_ERRORTYPE IL_ClientCbEventHandler(OMX_HANDLETYPE hComponent, OMX_PTR appData,
				      OMX_EVENTTYPE eEvent, OMX_U32 nData1, OMX_U32 nData2,
				      OMX_PTR pEventData)
{
	(void)hComponent;
	(void)pEventData;
	auto *comp = static_cast<IL_CLIENT_COMP_PRIVATE *>(appData);

	printf("got event");
	switch (eEvent) {
	case OMX_EventCmdComplete:
		// Every completed command other than a state change, port enable and disable among them,
		// posts port_sem.
		if (nData1 == OMX_CommandStateSet) {
			printf("State changed to: ");
			puts(stateLine(nData2));
			semp_post(comp->done_sem);
		} else {
			puts("Enable/Disable Event ");
			semp_post(comp->port_sem);
		}
		break;
	case OMX_EventBufferFlag:
		puts("OMX_EventBufferFlag ");
		// nData2 must equal the EOS flag exactly; a flag word with other bits set as well does not
		// post eos.
		if (nData2 == OMX_BUFFERFLAG_EOS) {
			puts("got EOS event ");
			semp_post(comp->eos);
		}
		break;
	case OMX_EventError:
		// An error posts no semaphore, so nothing here wakes a thread waiting on done_sem, eos or
		// port_sem.
		printf("*** unrecoverable error: %s (0x%lx) \n",
		       IL_ClientErrorToStr(static_cast<OMX_ERRORTYPE>(nData1)),
		       static_cast<unsigned long>(nData1));
		puts("Press a key to proceed");
		break;
	default:
		printf("unhandled event, param1 = %i, param2 = %i \n", static_cast<int>(nData1),
		       static_cast<int>(nData2));
		break;
	}
	// Every event is reported to the component as handled, whatever it was.
	return OMX_ErrorNone;
}

OMX_ERRORTYPE IL_ClientCbEmptyBufferDone(OMX_HANDLETYPE hComponent, OMX_PTR appData,
					 OMX_BUFFERHEADERTYPE *pBuffer)
{
	(void)hComponent;
	auto *comp = static_cast<IL_CLIENT_COMP_PRIVATE *>(appData);
	// nInputPortIndex indexes inPortParams directly, so input ports are numbered from 0.
	IL_CLIENT_INPORT_PARAMS *in = &comp->inPortParams[pBuffer->nInputPortIndex];

	// A connected port hands the header to this component's own connect task as EBD; otherwise the
	// bare header pointer goes onto the port's ipBufPipe.
	if (in->connInfo.remotePipe[0] != 0) {
		IL_CLIENT_PIPE_MSG msg;
		memset(&msg, 0, sizeof(msg));
		msg.cmd = IL_CLIENT_PIPE_CMD_EBD;
		msg.pbufHeader = pBuffer;
		if (!IL_ClientPipeWrite(comp->localPipe[1], &msg, sizeof(msg))) {
			puts("Error writing to local Pipe!");
			// A failed pipe write is reported back to the component as OMX_ErrorNotReady.
			return OMX_ErrorNotReady;
		}
	} else if (!IL_ClientPipeWrite(in->ipBufPipe[1], &pBuffer, sizeof(pBuffer))) {
		puts("Error writing to Input buffer i/p Pipe!");
		return OMX_ErrorNotReady;
	}
	return OMX_ErrorNone;
}

OMX_ERRORTYPE IL_ClientCbFillBufferDone(OMX_HANDLETYPE hComponent, OMX_PTR appData,
					OMX_BUFFERHEADERTYPE *pBuffer)
{
	(void)hComponent;
	auto *comp = static_cast<IL_CLIENT_COMP_PRIVATE *>(appData);
	IL_CLIENT_OUTPORT_PARAMS *out =
		&comp->outPortParams[pBuffer->nOutputPortIndex - comp->startOutportIndex];

	// Same split as for emptied buffers: FBD on the local pipe when connected, the bare pointer on
	// opBufPipe when not.
	if (out->connInfo.remotePipe[0] != 0) {
		IL_CLIENT_PIPE_MSG msg;
		memset(&msg, 0, sizeof(msg));
		msg.cmd = IL_CLIENT_PIPE_CMD_FBD;
		msg.pbufHeader = pBuffer;
		if (!IL_ClientPipeWrite(comp->localPipe[1], &msg, sizeof(msg))) {
			puts("Error writing to local Pipe!");
			return OMX_ErrorNotReady;
		}
	} else if (!IL_ClientPipeWrite(out->opBufPipe[1], &pBuffer, sizeof(pBuffer))) {
		return OMX_ErrorNotReady;
	}
	return OMX_ErrorNone;
}
