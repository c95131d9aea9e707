/* SetAudioSourceRespMsg: answer to SetAudioSourceReqMsg. */
#ifndef SET_AUDIO_SOURCE_RESP_MSG_H
#define SET_AUDIO_SOURCE_RESP_MSG_H

#include "StatusRespMsg.h"

/* Answer built on StatusRespMsg with its constructors inherited; the single label matches the one
   status field that the source file prints. */
class SetAudioSourceRespMsg : public StatusRespMsg<SetAudioSourceRespMsg, 121>
{
public:
	static constexpr MsgForm kForm = { "SetAudioSourceRespMsg",
					   MsgForm::kRestoresFlags,
					   { "   status  = " } };

	using StatusRespMsg::StatusRespMsg;
};

#endif
