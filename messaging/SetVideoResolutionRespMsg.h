/* SetVideoResolutionRespMsg: answer to SetVideoResolutionReqMsg. */
#ifndef SET_VIDEO_RESOLUTION_RESP_MSG_H
#define SET_VIDEO_RESOLUTION_RESP_MSG_H

#include "StatusRespMsg.h"

class SetVideoResolutionRespMsg : public StatusRespMsg<SetVideoResolutionRespMsg, 105>
{
public:
	/* The flags word is 0, so Create does not restore the sync flag and the printer shows no mtype
	   line. */
	static constexpr MsgForm kForm = { "SetVideoResolutionRespMsg", 0, { "   status  = " } };

	using StatusRespMsg::StatusRespMsg;
};

#endif
