/* SetVideoFormatAndResolutionReqMsg: selects the video input and its resolution. */
#ifndef SET_VIDEO_FORMAT_AND_RESOLUTION_REQ_MSG_H
#define SET_VIDEO_FORMAT_AND_RESOLUTION_REQ_MSG_H

#include <string>

#include "CatalogueMsg.h"
#include "MsgCodes.h"
#include "ResolutionFields.h"
#include "SetVideoFormatAndResolutionRespMsg.h"

/* Request with format at field 0 and the resolution values at fields 1 to 4, in the order of the
   labels below; it is answered by SetVideoFormatAndResolutionRespMsg. */
class SetVideoFormatAndResolutionReqMsg
    : public ResolutionFields<CatalogueMsg<SetVideoFormatAndResolutionReqMsg, 122, 5,
					   SetVideoFormatAndResolutionRespMsg>,
			      1>
{
public:
	static constexpr MsgForm kForm = { "SetVideoFormatAndResolutionReqMsg",
					   MsgForm::kRestoresFlags,
					   { "   format     = ", "   horizontal = ",
					     "   vertical   = ", "   qualifier  = ",
					     "   hertz      = " } };

	SetVideoFormatAndResolutionReqMsg() : SetVideoFormatAndResolutionReqMsg(0, 0) {}
	/* The list gives the qualifier, field 3, a default of 1 and sets the other four fields to 0. */
	SetVideoFormatAndResolutionReqMsg(unsigned long src, unsigned long dst)
	    : ResolutionFields(src, dst, { 0, 0, 0, 1, 0 })
	{
	}
	explicit SetVideoFormatAndResolutionReqMsg(const Exemplar &e) : ResolutionFields(e) {}

	/* The input type code of a word: "hdmi", "dvi", "vga", ...; 9 for any other. */
	static unsigned short MapString2Mode(const std::string &word)
	{
		return mapString2InputType(word);
	}

	/* Only the format has accessors in this class; none is declared here for fields 1 to 4. */
	unsigned short GetFormat() const { return field(0); }
	void SetFormat(unsigned short format) { setField(0, format); }
};

#endif
