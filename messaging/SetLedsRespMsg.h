/* SetLedsRespMsg: answer to SetLedsReqMsg. */
#ifndef SET_LEDS_RESP_MSG_H
#define SET_LEDS_RESP_MSG_H

#include "StatusRespMsg.h"

class SetLedsRespMsg : public StatusRespMsg<SetLedsRespMsg, 97>
{
public:
	static constexpr MsgForm kForm = { "SetLedsRespMsg", 0, { "   status  = " } };

	using StatusRespMsg::StatusRespMsg;

	/* No program handles it: an arrival is only noted. */
	int InvokeHandler(CommObj *receiver) override;
};

#endif
