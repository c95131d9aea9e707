/*
 * Snapshot grabs on the connect tasks: a pending snapshot (13 in gAdminCmd)
 * takes the next frame that passes, copied while the host owns the buffer
 * and before the component upstream may fill it again.
 */
#include "video/video_output.h"

#include "avpiped.h"

#include <string.h>

namespace
{

void grabFrame(const OMX_BUFFERHEADERTYPE *header)
{
	if (gAdminCmd.load() != ZOLCMD_SNAPSHOT)
		return;
	size_t n = header->nFilledLen;
	if (n > sizeof(gSnapbuff))
		n = sizeof(gSnapbuff);
	memcpy(gSnapbuff, header->pBuffer, n);
	/* Only the snapshot is taken back: a stop stored meanwhile stays. */
	int expected = ZOLCMD_SNAPSHOT;
	gAdminCmd.compare_exchange_strong(expected, -1);
	SnapshotSemPost();
}

} // namespace

OMX_ERRORTYPE PEEK_ClientProcessPipeCmdEBD(IL_CLIENT_COMP_PRIVATE *thisComp,
					   IL_CLIENT_PIPE_MSG *pipeMsg)
{
	grabFrame(pipeMsg->pbufHeader);
	return IL_ClientProcessPipeCmdEBD(thisComp, pipeMsg);
}

OMX_ERRORTYPE KIV_ClientProcessPipeCmdFBD(IL_CLIENT_COMP_PRIVATE *thisComp,
					  IL_CLIENT_PIPE_MSG *pipeMsg)
{
	grabFrame(pipeMsg->pbufHeader);
	return IL_ClientProcessPipeCmdFBD(thisComp, pipeMsg);
}

void *PEEK_ClientConnInConnOutTask(void *threadsArg)
{
	return IL_ClientConnectLoop(static_cast<IL_CLIENT_COMP_PRIVATE *>(threadsArg),
				    PEEK_ClientProcessPipeCmdEBD, IL_ClientProcessPipeCmdFBD);
}

void *KIV_ClientConnInConnOutTask(void *threadsArg)
{
	return IL_ClientConnectLoop(static_cast<IL_CLIENT_COMP_PRIVATE *>(threadsArg),
				    IL_ClientProcessPipeCmdEBD, KIV_ClientProcessPipeCmdFBD);
}
