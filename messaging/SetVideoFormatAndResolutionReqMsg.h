/* SetVideoFormatAndResolutionReqMsg: selects the video input and its resolution. */
#ifndef SET_VIDEO_FORMAT_AND_RESOLUTION_REQ_MSG_H
#define SET_VIDEO_FORMAT_AND_RESOLUTION_REQ_MSG_H

#include <string>

#include "CatalogueMsg.h"
#include "MsgCodes.h"
#include "SetVideoFormatAndResolutionRespMsg.h"

class SetVideoFormatAndResolutionReqMsg
    : public CatalogueMsg<SetVideoFormatAndResolutionReqMsg, 122, 5,
			  SetVideoFormatAndResolutionRespMsg>
{
public:
	static constexpr MsgForm kForm = { "SetVideoFormatAndResolutionReqMsg",
					   MsgForm::kRestoresFlags,
					   { "   format     = ", "   horizontal = ",
					     "   vertical   = ", "   qualifier  = ",
					     "   hertz      = " } };

	SetVideoFormatAndResolutionReqMsg() : SetVideoFormatAndResolutionReqMsg(0, 0) {}
	SetVideoFormatAndResolutionReqMsg(unsigned long src, unsigned long dst)
	    : CatalogueMsg(src, dst, { 0, 0, 0, 1, 0 })
	{
	}
	explicit SetVideoFormatAndResolutionReqMsg(const Exemplar &e) : CatalogueMsg(e) {}

	/* The input type code of a word: "hdmi", "dvi", "vga", ...; 9 for any other. */
	static unsigned short MapString2Mode(const std::string &word)
	{
		return mapString2InputType(word);
	}

	unsigned short GetFormat() const { return field(0); }
	void SetFormat(unsigned short format) { setField(0, format); }
	unsigned short GetHorizontal() const { return field(1); }
	void SetHorizontal(unsigned short horizontal) { setField(1, horizontal); }
	unsigned short GetVertical() const { return field(2); }
	void SetVertical(unsigned short vertical) { setField(2, vertical); }
	unsigned short GetQualifier() const { return field(3); }
	void SetQualifier(unsigned short qualifier) { setField(3, qualifier); }
	unsigned short GetHertz() const { return field(4); }
	void SetHertz(unsigned short hertz) { setField(4, hertz); }
};

#endif
