/*
 * Snapshot grabs on the connect tasks: a pending snapshot (13 in gAdminCmd)
 * takes the next frame that passes, copied while the host owns the buffer
 * and before the component upstream may fill it again.
 */
#include "video/video_output.h"

#include "avpiped.h"
#include "common/snapshot_grab.h"

namespace
{

void grabFrame(const OMX_BUFFERHEADERTYPE *header)
{
	if (SnapshotGrabFrame(gAdminCmd, header, gSnapbuff, sizeof(gSnapbuff)))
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
