/*
 * Runs the start, the loop only when the start reports Running, and the return to Loaded after
 * Running or Teardown; End and FreeHandle skip the return to Loaded.
 */
#include "common/aenc_run.h"

#include "common/aenc_teardown.h"

bool AENC_RunEncoder(AENC_Client *client, const AENC_StartSettings &settings,
		     const AENC_StartSteps &start, const AENC_LoopSteps &loop)
{
	OMX_ERRORTYPE err = OMX_ErrorNone;
	switch (AENC_StartEncoder(client, settings, start, &err)) {
	case AENC_StartResult::End:
		return false;
	case AENC_StartResult::FreeHandle:
		return true;
	case AENC_StartResult::Teardown:
		break;
	case AENC_StartResult::Running:
		AENC_RunLoop(client, loop);
		break;
	}
	AENC_ReturnToLoaded(client);
	return true;
}
