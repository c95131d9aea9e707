/* Records of the video pipeline and the bookkeeping of its ports. */
#include "video/ilclient.h"

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace
{

// Buffer count and buffer size planned for one port, copied into its nBufferCountActual and
// nBufferSize.
struct PortPlan {
	OMX_U32 count;
	OMX_U32 size;
};

semp_t *newSemaphore()
{
	// Zeroed memory is handed to semp_init, which starts the count at 0.
	semp_t *s = static_cast<semp_t *>(calloc(1, sizeof(semp_t)));
	if (s)
		semp_init(s, 0);
	return s;
}

void freeSemaphore(semp_t *s)
{
	// Null is accepted so freeComp can release a record whose semaphores were only partly created.
	if (!s)
		return;
	semp_deinit(s);
	free(s);
}

void closePipe(int fds[2])
{
	/* Descriptors of a record that never got its pipe are -1. */
	for (int i = 0; i < 2; i++) {
		if (fds[i] >= 0)
			close(fds[i]);
		// Reset to -1 so that calling this again on the same pair closes nothing.
		fds[i] = -1;
	}
}

bool openPipe(int fds[2])
{
	// O_CLOEXEC keeps the pipe out of programs the process starts; on failure both ends are set to
	// -1 so closePipe skips them.
	if (pipe2(fds, O_CLOEXEC) == 0)
		return true;
	fds[0] = fds[1] = -1;
	return false;
}

void freeComp(IL_CLIENT_COMP_PRIVATE *comp)
{
	if (!comp)
		return;
	// Takes a record in any stage of newComp: port arrays may be null, and the loops are bounded
	// by the recorded port counts.
	closePipe(comp->localPipe);
	for (OMX_U32 i = 0; comp->inPortParams && i < comp->numInport; i++)
		closePipe(comp->inPortParams[i].ipBufPipe);
	for (OMX_U32 i = 0; comp->outPortParams && i < comp->numOutport; i++)
		closePipe(comp->outPortParams[i].opBufPipe);
	free(comp->inPortParams);
	free(comp->outPortParams);
	freeSemaphore(comp->done_sem);
	freeSemaphore(comp->eos);
	freeSemaphore(comp->port_sem);
	free(comp);
}

/*
 * A component record with its semaphores, ports and pipes; null (and
 * nothing left behind) when any of it cannot be had.
 */
IL_CLIENT_COMP_PRIVATE *newComp(OMX_U32 numIn, const PortPlan *in, OMX_U32 numOut,
				const PortPlan *out, OMX_U32 startOutportIndex)
{
	auto *comp =
		static_cast<IL_CLIENT_COMP_PRIVATE *>(calloc(1, sizeof(IL_CLIENT_COMP_PRIVATE)));
	if (!comp)
		return nullptr;
	comp->localPipe[0] = comp->localPipe[1] = -1;
	comp->numInport = numIn;
	comp->numOutport = numOut;
	comp->startOutportIndex = startOutportIndex;
	// At least one element is allocated, so a component without ports of a kind still gets a
	// non-null array and null can only mean the allocation failed.
	comp->inPortParams = static_cast<IL_CLIENT_INPORT_PARAMS *>(
		calloc(numIn ? numIn : 1, sizeof(IL_CLIENT_INPORT_PARAMS)));
	comp->outPortParams = static_cast<IL_CLIENT_OUTPORT_PARAMS *>(
		calloc(numOut ? numOut : 1, sizeof(IL_CLIENT_OUTPORT_PARAMS)));
	comp->done_sem = newSemaphore();
	comp->eos = newSemaphore();
	comp->port_sem = newSemaphore();
	if (!comp->inPortParams || !comp->outPortParams || !comp->done_sem || !comp->eos ||
	    !comp->port_sem) {
		// The counts are zeroed because the calloc'd pipe fields still hold 0, not -1; without
		// this freeComp would close descriptor 0 once per port end.
		comp->numInport = comp->numOutport = 0;
		freeComp(comp);
		return nullptr;
	}

	for (OMX_U32 i = 0; i < numIn; i++) {
		comp->inPortParams[i].ipBufPipe[0] = comp->inPortParams[i].ipBufPipe[1] = -1;
		comp->inPortParams[i].nBufferCountActual = in[i].count;
		comp->inPortParams[i].nBufferSize = in[i].size;
	}
	for (OMX_U32 i = 0; i < numOut; i++) {
		comp->outPortParams[i].opBufPipe[0] = comp->outPortParams[i].opBufPipe[1] = -1;
		comp->outPortParams[i].nBufferCountActual = out[i].count;
		comp->outPortParams[i].nBufferSize = out[i].size;
	}

	bool ok = true;
	// ok is tested after the call, so every pipe is attempted; each end is then either open or -1,
	// which lets freeComp close exactly the open ones.
	for (OMX_U32 i = 0; i < numIn; i++)
		ok = openPipe(comp->inPortParams[i].ipBufPipe) && ok;
	for (OMX_U32 i = 0; i < numOut; i++)
		ok = openPipe(comp->outPortParams[i].opBufPipe) && ok;
	ok = openPipe(comp->localPipe) && ok;
	if (!ok) {
		freeComp(comp);
		return nullptr;
	}
	return comp;
}

} // namespace

OMX_ERRORTYPE IL_ClientInit(IL_Client **pAppData, int width, int height, int frameRate, int bitRate,
			    int numFrames, int progressive)
{
	auto *app = static_cast<IL_Client *>(calloc(1, sizeof(IL_Client)));
	if (!app)
		return OMX_ErrorInsufficientResources;
	app->nWidth = width;
	app->nHeight = height;
	app->nFrameRate = frameRate;
	app->nBitRate = bitRate;
	app->nEncodedFrms = numFrames;
	app->bProgressive = progressive;

	const OMX_U32 w = app->nWidth, h = app->nHeight;
	// Frame sizes in OMX_U32 arithmetic: for 720x480, NV12 takes 720*480*3/2 = 518400 bytes and
	// 4:2:2 takes 720*480*2 = 691200.
	const OMX_U32 nv12 = w * h * 3 / 2;
	const OMX_U32 yuyv = w * h * 2;

	const PortPlan capOut[] = { { 6, nv12 } };
	const PortPlan deiIn[] = { { 6, nv12 } };
	/* Port 16: 4:2:2 to the display; port 17: NV12 to the encoder. */
	const PortPlan deiOut[] = { { 5, yuyv }, { 4, nv12 } };
	const PortPlan encIn[] = { { 4, nv12 } };
	const PortPlan encOut[] = { { 4, nv12 } };
	const PortPlan disIn[] = { { 5, yuyv } };

	// Capture gets one output, the deinterlacer one input and outputs 16 and 17, the encoder one
	// input and output 1, the display one input; the display input matches deinterlacer port 16 at
	// 5 buffers of 4:2:2, and the encoder input matches port 17 at 4 of NV12.
	app->capILComp = newComp(0, nullptr, 1, capOut, 0);
	app->deiILComp = newComp(1, deiIn, 2, deiOut, 16);
	app->encILComp = newComp(1, encIn, 1, encOut, 1);
	app->disILComp = newComp(1, disIn, 0, nullptr, 0);
	if (!app->capILComp || !app->deiILComp || !app->encILComp || !app->disILComp) {
		// IL_ClientDeInit accepts the null records of a partial failure; *pAppData is left
		// untouched on this path.
		IL_ClientDeInit(app);
		return OMX_ErrorInsufficientResources;
	}
	*pAppData = app;
	return OMX_ErrorNone;
}

void IL_ClientDeInit(IL_Client *pAppData)
{
	if (!pAppData)
		return;
	freeComp(pAppData->capILComp);
	freeComp(pAppData->disILComp);
	freeComp(pAppData->deiILComp);
	freeComp(pAppData->encILComp);
	free(pAppData);
}

const char *IL_ClientErrorToStr(OMX_ERRORTYPE error)
{
	static const char *const names[] = {
		"OMX_ErrorInsufficientResources",
		"OMX_ErrorUndefined",
		"OMX_ErrorInvalidComponentName",
		"OMX_ErrorComponentNotFound",
		"OMX_ErrorInvalidComponent",
		"OMX_ErrorBadParameter",
		"OMX_ErrorNotImplemented",
		"OMX_ErrorUnderflow",
		"OMX_ErrorOverflow",
		"OMX_ErrorHardware",
		"OMX_ErrorInvalidState",
		"OMX_ErrorStreamCorrupt",
		"OMX_ErrorPortsNotCompatible",
		"OMX_ErrorResourcesLost",
		"OMX_ErrorNoMore",
		"OMX_ErrorVersionMismatch",
		"OMX_ErrorNotReady",
		"OMX_ErrorTimeout",
	};
	// OMX_ErrorNone lies outside the table, so it is answered first.
	if (error == OMX_ErrorNone)
		return "OMX_ErrorNone";
	uint32_t code = static_cast<uint32_t>(error);
	uint32_t first = static_cast<uint32_t>(OMX_ErrorInsufficientResources);
	// The table follows the OpenMAX codes consecutively from OMX_ErrorInsufficientResources: the
	// code five past it maps to names[5], OMX_ErrorBadParameter. The unsigned test code >= first
	// keeps a smaller code from wrapping into a huge index.
	if (code >= first && code - first < sizeof(names) / sizeof(names[0]))
		return names[code - first];
	return "<unknown>";
}

void IL_ClientUtilGetSelfBufHeader(IL_CLIENT_COMP_PRIVATE *thisComp, OMX_U8 *pBuffer,
				   ILCLIENT_PORT_TYPE type, OMX_U32 portIndex,
				   OMX_BUFFERHEADERTYPE **pBufferOut)
{
	OMX_BUFFERHEADERTYPE **headers;
	OMX_U32 count;

	if (type == ILCLIENT_INPUT_PORT) {
		// Input port indexes are used directly as positions in inPortParams.
		if (portIndex >= thisComp->numInport)
			return;
		headers = thisComp->inPortParams[portIndex].pInBuff;
		count = thisComp->inPortParams[portIndex].nBufferCountActual;
	} else {
		// Output indexes are OpenMAX numbers: on the deinterlacer, port 17 gives i = 1. A
		// portIndex below startOutportIndex wraps i, but the first test rejects it.
		OMX_U32 i = portIndex - thisComp->startOutportIndex;
		if (portIndex < thisComp->startOutportIndex || i >= thisComp->numOutport)
			return;
		headers = thisComp->outPortParams[i].pOutBuff;
		count = thisComp->outPortParams[i].nBufferCountActual;
	}
	// The scan never goes past the fixed header arrays, even when the planned count is larger.
	if (count > IL_CLIENT_MAX_NUM_BUFFERS)
		count = IL_CLIENT_MAX_NUM_BUFFERS;
	for (OMX_U32 i = 0; i < count; i++) {
		// Null slots are skipped; if two headers hold the same address, the last one wins.
		if (headers[i] && headers[i]->pBuffer == pBuffer)
			*pBufferOut = headers[i];
	}
}

void IL_ClientConnectComponents(IL_CLIENT_COMP_PRIVATE *handleCompPrivA, unsigned compAPortOut,
				IL_CLIENT_COMP_PRIVATE *handleCompPrivB, unsigned compBPortIn)
{
	// compBPortIn is a position in B's input array while compAPortOut is an OpenMAX output index
	// of A; callers must pass indexes that exist on each component.
	IL_CLIENT_INPORT_PARAMS *in = &handleCompPrivB->inPortParams[compBPortIn];
	in->connInfo.remoteClient = handleCompPrivA;
	in->connInfo.remotePort = compAPortOut;
	// Each side stores the other component's local pipe, so messages for the peer reach the peer's
	// connect task; a non-zero remotePipe[0] is what marks the port as connected.
	in->connInfo.remotePipe[0] = handleCompPrivA->localPipe[0];
	in->connInfo.remotePipe[1] = handleCompPrivA->localPipe[1];

	IL_CLIENT_OUTPORT_PARAMS *out =
		&handleCompPrivA->outPortParams[compAPortOut - handleCompPrivA->startOutportIndex];
	out->connInfo.remoteClient = handleCompPrivB;
	out->connInfo.remotePort = compBPortIn;
	out->connInfo.remotePipe[0] = handleCompPrivB->localPipe[0];
	out->connInfo.remotePipe[1] = handleCompPrivB->localPipe[1];
}

OMX_ERRORTYPE IL_ClientUseInitialOutputResources(IL_CLIENT_COMP_PRIVATE *thisComp)
{
	OMX_ERRORTYPE err = OMX_ErrorNone;

	for (OMX_U32 i = 0; i < thisComp->numOutport; i++) {
		OMX_PARAM_PORTDEFINITIONTYPE def;
		// Zeroed so that, if GetParameter fails without writing, bEnabled stays false and the port
		// is skipped.
		memset(&def, 0, sizeof(def));
		def.nSize = sizeof(def);
		def.nVersion.s.nVersionMajor = 1;
		def.nVersion.s.nVersionMinor = 1;
		def.nPortIndex = thisComp->startOutportIndex + i;
		OMX_GetParameter(thisComp->handle, OMX_IndexParamPortDefinition, &def);

		IL_CLIENT_OUTPORT_PARAMS *out = &thisComp->outPortParams[i];
		// Only enabled ports with a recorded peer are primed with their output buffers.
		if (def.bEnabled != OMX_TRUE || out->connInfo.remotePipe[0] == 0)
			continue;
		/* Only the headers this port really has: never an empty one. */
		for (OMX_U32 j = 0; j < out->nBufferCountActual && j < IL_CLIENT_MAX_NUM_BUFFERS;
		     j++)
			err = OMX_FillThisBuffer(thisComp->handle, out->pOutBuff[j]);
	}
	// Only the result of the last FillThisBuffer call is returned; earlier failures are
	// overwritten.
	return err;
}

OMX_ERRORTYPE IL_ClientEncUseInitialOutputResources(IL_CLIENT_COMP_PRIVATE *thisComp)
{
	OMX_ERRORTYPE err = OMX_ErrorNone;
	IL_CLIENT_OUTPORT_PARAMS *out = &thisComp->outPortParams[0];

	// Primes output 0 without checking whether it is enabled or connected.
	for (OMX_U32 j = 0; j < out->nBufferCountActual && j < IL_CLIENT_MAX_NUM_BUFFERS; j++)
		err = OMX_FillThisBuffer(thisComp->handle, out->pOutBuff[j]);
	return err;
}
