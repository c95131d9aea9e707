/*
 * Snapshot grab of the bench: a pending snapshot (13 in gAdminCmd) takes the
 * next frame that the capture component fills, semi-planar 4:2:0, copied
 * while the host owns the buffer and before the scaler may read it.  The
 * display path hands every buffer back without a grab.
 */
#include "video/video_output.h"

#include "avpipe_test.h"
#include "common/snapshot_grab.h"

OMX_ERRORTYPE KIV_ClientProcessPipeCmdFBD(IL_CLIENT_COMP_PRIVATE *thisComp,
					  IL_CLIENT_PIPE_MSG *pipeMsg)
{
	if (SnapshotGrabFrame(gAdminCmd, pipeMsg->pbufHeader, gSnapbuff, sizeof(gSnapbuff)))
		semp_post(gSnapshotZolSem);
	return IL_ClientProcessPipeCmdFBD(thisComp, pipeMsg);
}

OMX_ERRORTYPE PEEK_ClientProcessPipeCmdEBD(IL_CLIENT_COMP_PRIVATE *thisComp,
					   IL_CLIENT_PIPE_MSG *pipeMsg)
{
	return IL_ClientProcessPipeCmdEBD(thisComp, pipeMsg);
}

void *KIV_ClientConnInConnOutTask(void *threadsArg)
{
	return IL_ClientConnectLoop(static_cast<IL_CLIENT_COMP_PRIVATE *>(threadsArg),
				    IL_ClientProcessPipeCmdEBD, KIV_ClientProcessPipeCmdFBD);
}

void *PEEK_ClientConnInConnOutTask(void *threadsArg)
{
	return IL_ClientConnectLoop(static_cast<IL_CLIENT_COMP_PRIVATE *>(threadsArg),
				    PEEK_ClientProcessPipeCmdEBD, IL_ClientProcessPipeCmdFBD);
}
