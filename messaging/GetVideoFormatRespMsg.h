/* GetVideoFormatRespMsg: the input type of the video input. */
#ifndef GET_VIDEO_FORMAT_RESP_MSG_H
#define GET_VIDEO_FORMAT_RESP_MSG_H

#include "CatalogueMsg.h"

/* Reply id 119 with two fields, status then format. It has no reply class, so CreateResponse gives
   null. */
class GetVideoFormatRespMsg : public CatalogueMsg<GetVideoFormatRespMsg, 119, 2>
{
public:
	static constexpr MsgForm kForm = { "GetVideoFormatRespMsg",
					   0,
					   { "   status  = ", "   format  = " } };

	/* Status 0xFFFF and format 0 until an image is decoded into it. */
	GetVideoFormatRespMsg() : GetVideoFormatRespMsg(0, 0, 0xFFFF) {}
	/* The status lands in field 0, and the format starts at 0. */
	GetVideoFormatRespMsg(unsigned long src, unsigned long dst, unsigned short status)
	    : CatalogueMsg(src, dst, { status, 0 })
	{
	}
	explicit GetVideoFormatRespMsg(const Exemplar &e) : CatalogueMsg(e) {}

	unsigned short GetStatus() const { return field(0); }
	void SetStatus(unsigned short status) { setField(0, status); }
	unsigned short GetFormat() const { return field(1); }
	void SetFormat(unsigned short format) { setField(1, format); }
};

#endif
