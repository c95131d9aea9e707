/* SaveVideoResolutionReqMsg: stores the saved video resolution. */
#ifndef SAVE_VIDEO_RESOLUTION_REQ_MSG_H
#define SAVE_VIDEO_RESOLUTION_REQ_MSG_H

#include "ResolutionReqMsg.h"

/* Resolution request with inherited ResolutionReqMsg constructors; its labels follow the
   horizontal, vertical, qualifier, hertz order that GetPayload uses in
   SaveVideoResolutionReqMsg.cpp. */
class SaveVideoResolutionReqMsg : public ResolutionReqMsg<SaveVideoResolutionReqMsg, 116>
{
public:
	static constexpr MsgForm kForm = {
		"SaveVideoResolutionReqMsg",
		MsgForm::kRestoresFlags,
		{ "   horizontal = ", "   vertical   = ", "   qualifier  = ", "   hertz      = " }
	};

	using ResolutionReqMsg::ResolutionReqMsg;
};

#endif
