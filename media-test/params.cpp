/*
 * Parameter settings of the bench: fewer capture skip masks, a Baseline
 * stream at level 4.2 with low-delay rate control and no bit-rate control,
 * and the display at 720P_60 for exactly 720 lines only.
 */
#include "avpipe_test.h"

namespace
{

/* The capture keeps its own mask at every other rate. */
const IL_ClientSkipMask kBenchSkipMasks[] = {
	{ 30, 0x2AAAAAAA, " applying skip mask " },
	{ 10, 0x1F7DF7DF, " *** Applying (PREVIEW) skip mask *** " },
	{ 50, 0x02108421, " *** Applying (PREVIEW) skip mask *** " },
};

} // namespace

const IL_ClientParamSettings gAvpipeTestParamSettings = {
	kBenchSkipMasks,
	sizeof(kBenchSkipMasks) / sizeof(kBenchSkipMasks[0]),
	OMX_VIDEO_AVCProfileBaseline,
	OMX_VIDEO_AVCLevel42,
	OMX_Video_RC_Low_Delay,
	OMX_Video_ControlRateDisable,
	true,
};
