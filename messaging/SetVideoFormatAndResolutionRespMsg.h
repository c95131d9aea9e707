/* SetVideoFormatAndResolutionRespMsg: answer to SetVideoFormatAndResolutionReqMsg. */
#ifndef SET_VIDEO_FORMAT_AND_RESOLUTION_RESP_MSG_H
#define SET_VIDEO_FORMAT_AND_RESOLUTION_RESP_MSG_H

#include "StatusRespMsg.h"

/* Answer built on StatusRespMsg with inherited constructors; its form flags are 0, without
   kRestoresFlags, in line with a Create that restores no flags. */
class SetVideoFormatAndResolutionRespMsg
    : public StatusRespMsg<SetVideoFormatAndResolutionRespMsg, 123>
{
public:
	static constexpr MsgForm kForm = { "SetVideoFormatAndResolutionRespMsg",
					   0,
					   { "   status  = " } };

	using StatusRespMsg::StatusRespMsg;
};

#endif
