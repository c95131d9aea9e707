/* StreamControlRespMsg: answer to StreamControlReqMsg. */
#ifndef STREAM_CONTROL_RESP_MSG_H
#define STREAM_CONTROL_RESP_MSG_H

#include "StatusRespMsg.h"

class StreamControlRespMsg : public StatusRespMsg<StreamControlRespMsg, 107>
{
public:
	/* The flags word is 0: no flag restore in Create and no mtype line when printed. */
	static constexpr MsgForm kForm = { "StreamControlRespMsg", 0, { "   status  = " } };

	using StatusRespMsg::StatusRespMsg;
};

#endif
