/* SetAudioSourceReqMsg: selects the audio source by its code. */
#ifndef SET_AUDIO_SOURCE_REQ_MSG_H
#define SET_AUDIO_SOURCE_REQ_MSG_H

#include <string>

#include "CatalogueMsg.h"
#include "MsgCodes.h"
#include "SetAudioSourceRespMsg.h"

/* Request with one field, the audio source code at index 0, answered by SetAudioSourceRespMsg. */
class SetAudioSourceReqMsg
    : public CatalogueMsg<SetAudioSourceReqMsg, 120, 1, SetAudioSourceRespMsg>
{
public:
	static constexpr MsgForm kForm = { "SetAudioSourceReqMsg",
					   MsgForm::kRestoresFlags,
					   { "   audiosrc = " } };

	SetAudioSourceReqMsg() : SetAudioSourceReqMsg(0, 0) {}
	/* Delegates with code 1, so a request built without a code asks for source 1. */
	SetAudioSourceReqMsg(unsigned long src, unsigned long dst)
	    : SetAudioSourceReqMsg(src, dst, 1)
	{
	}
	/* The code is stored as given, with no check against the codes MapString2AudioSource produces. */
	SetAudioSourceReqMsg(unsigned long src, unsigned long dst, unsigned short audiosrc)
	    : CatalogueMsg(src, dst, { audiosrc })
	{
	}
	explicit SetAudioSourceReqMsg(const Exemplar &e) : CatalogueMsg(e) {}

	/* The audio source code of a word: 2 for "analog", else 1. */
	static unsigned short MapString2AudioSource(const std::string &word)
	{
		return mapString2AudioSource(word);
	}

	unsigned short GetAudioSource() const { return field(0); }
	void SetAudioSource(unsigned short audiosrc) { setField(0, audiosrc); }
};

#endif
