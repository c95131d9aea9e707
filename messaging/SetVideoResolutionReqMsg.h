/* SetVideoResolutionReqMsg: sets the capture resolution. */
#ifndef SET_VIDEO_RESOLUTION_REQ_MSG_H
#define SET_VIDEO_RESOLUTION_REQ_MSG_H

#include "ResolutionReqMsg.h"
#include "SetVideoResolutionRespMsg.h"

/* Request id 104 whose CreateResponse partner is SetVideoResolutionRespMsg; the test table expects
   a default instance to hold 0, 0, 1, 0. */
class SetVideoResolutionReqMsg
    : public ResolutionReqMsg<SetVideoResolutionReqMsg, 104, SetVideoResolutionRespMsg>
{
public:
	/* kRestoresFlags lets Create carry the sync flag back from the header, and the four labels
	   print the fields in payload order. */
	static constexpr MsgForm kForm = {
		"SetVideoResolutionReqMsg",
		MsgForm::kRestoresFlags,
		{ "   horizontal = ", "   vertical   = ", "   qualifier  = ", "   hertz      = " }
	};

	using ResolutionReqMsg::ResolutionReqMsg;
};

#endif
