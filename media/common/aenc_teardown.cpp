/*
 * Sends Idle, waits on the state semaphore, sends Loaded, frees each port's buffer and waits
 * again. Under OpenMAX IL the move to Loaded completes only once the buffers are freed, so the
 * second wait has to follow the frees.
 */
#include "common/aenc_teardown.h"

#include <cstdio>

OMX_ERRORTYPE AENC_ReturnToLoaded(AENC_Client *client)
{
	puts("\nGoing to Idle (audio)");
	OMX_ERRORTYPE err =
		OMX_SendCommand(client->pHandle, OMX_CommandStateSet, OMX_StateIdle, nullptr);
	if (err != OMX_ErrorNone)
		return err;
	semp_pend(state_sem);
	puts("Going to Loaded (audio)");
	err = OMX_SendCommand(client->pHandle, OMX_CommandStateSet, OMX_StateLoaded, nullptr);
	puts("Freeing buffers (audio)");
	/* One buffer a port: the input's, then the output's. */
	if (client->pInBuff[0]) {
		err = OMX_FreeBuffer(client->pHandle, 0, client->pInBuff[0]);
		if (err != OMX_ErrorNone)
			return err;
	}
	if (client->pOutBuff[0]) {
		err = OMX_FreeBuffer(client->pHandle, 1, client->pOutBuff[0]);
		if (err != OMX_ErrorNone)
			return err;
	}
	semp_pend(state_sem);
	puts("Component transitioned from Idle to Loaded (audio)");
	return err;
}
