/* SetVideoModeReqMsg: selects the video input by its input type code. */
#ifndef SET_VIDEO_MODE_REQ_MSG_H
#define SET_VIDEO_MODE_REQ_MSG_H

#include <string>

#include "CatalogueMsg.h"
#include "MsgCodes.h"
#include "SetVideoModeRespMsg.h"

class SetVideoModeReqMsg : public CatalogueMsg<SetVideoModeReqMsg, 100, 1, SetVideoModeRespMsg>
{
public:
	static constexpr MsgForm kForm = { "SetVideoModeReqMsg",
					   MsgForm::kRestoresFlags,
					   { "   mode    = " } };

	SetVideoModeReqMsg() : SetVideoModeReqMsg(0, 0) {}
	SetVideoModeReqMsg(unsigned long src, unsigned long dst) : SetVideoModeReqMsg(src, dst, 3)
	{
	}
	SetVideoModeReqMsg(unsigned long src, unsigned long dst, unsigned short mode)
	    : CatalogueMsg(src, dst, { mode })
	{
	}
	explicit SetVideoModeReqMsg(const Exemplar &e) : CatalogueMsg(e) {}

	/* The input type code of a word: "hdmi", "dvi", "vga", ...; 9 for any other. */
	static unsigned short MapString2Mode(const std::string &word)
	{
		return mapString2InputType(word);
	}

	unsigned short GetMode() const { return field(0); }
	void SetMode(unsigned short mode) { setField(0, mode); }
};

#endif
