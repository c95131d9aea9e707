/* SetVideoModeRespMsg: answer to SetVideoModeReqMsg. */
#ifndef SET_VIDEO_MODE_RESP_MSG_H
#define SET_VIDEO_MODE_RESP_MSG_H

#include "StatusRespMsg.h"

/* Answer built on StatusRespMsg with inherited constructors; unlike
   SetVideoFormatAndResolutionRespMsg, its form keeps kRestoresFlags. */
class SetVideoModeRespMsg : public StatusRespMsg<SetVideoModeRespMsg, 101>
{
public:
	static constexpr MsgForm kForm = { "SetVideoModeRespMsg",
					   MsgForm::kRestoresFlags,
					   { "   status  = " } };

	using StatusRespMsg::StatusRespMsg;
};

#endif
