/* SaveVideoFormatReqMsg: stores the saved video input. */
#ifndef SAVE_VIDEO_FORMAT_REQ_MSG_H
#define SAVE_VIDEO_FORMAT_REQ_MSG_H

#include "CatalogueMsg.h"

/* Carries one field, the format, at index 0; GetFormat and SetFormat read and write that slot. */
class SaveVideoFormatReqMsg : public CatalogueMsg<SaveVideoFormatReqMsg, 114, 1>
{
public:
	static constexpr MsgForm kForm = { "SaveVideoFormatReqMsg",
					   MsgForm::kRestoresFlags,
					   { "   format  = " } };

	/* A default-built request has source and destination 0 and format 9, while
	   SetVideoFormatAndResolutionReqMsg defaults its format to 0. */
	SaveVideoFormatReqMsg() : SaveVideoFormatReqMsg(0, 0) {}
	SaveVideoFormatReqMsg(unsigned long src, unsigned long dst) : CatalogueMsg(src, dst, { 9 })
	{
	}
	explicit SaveVideoFormatReqMsg(const Exemplar &e) : CatalogueMsg(e) {}

	unsigned short GetFormat() const { return field(0); }
	void SetFormat(unsigned short format) { setField(0, format); }
};

#endif
