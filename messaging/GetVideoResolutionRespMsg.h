/* GetVideoResolutionRespMsg: the resolution of the video input. */
#ifndef GET_VIDEO_RESOLUTION_RESP_MSG_H
#define GET_VIDEO_RESOLUTION_RESP_MSG_H

#include "CatalogueMsg.h"

class GetVideoResolutionRespMsg : public CatalogueMsg<GetVideoResolutionRespMsg, 103, 6>
{
public:
	static constexpr MsgForm kForm = { "GetVideoResolutionRespMsg",
					   0,
					   { "   status  = ", "   horizontal = ",
					     "   vertical   = ", "   qualifier  = ",
					     "   hertz      = ", "   sdp_std    = " } };

	GetVideoResolutionRespMsg() : GetVideoResolutionRespMsg(0, 0, 0xFFFF) {}
	GetVideoResolutionRespMsg(unsigned long src, unsigned long dst, unsigned short status)
	    : CatalogueMsg(src, dst, { status, 0, 0, 0, 0, 0 })
	{
	}
	explicit GetVideoResolutionRespMsg(const Exemplar &e) : CatalogueMsg(e) {}

	unsigned short GetStatus() const { return field(0); }
	void SetStatus(unsigned short status) { setField(0, status); }
	unsigned short GetHorizontal() const { return field(1); }
	void SetHorizontal(unsigned short horizontal) { setField(1, horizontal); }
	unsigned short GetVertical() const { return field(2); }
	void SetVertical(unsigned short vertical) { setField(2, vertical); }
	unsigned short GetQualifier() const { return field(3); }
	void SetQualifier(unsigned short qualifier) { setField(3, qualifier); }
	unsigned short GetHertz() const { return field(4); }
	void SetHertz(unsigned short hertz) { setField(4, hertz); }
	unsigned short GetSdpStd() const { return field(5); }
	void SetSdpStd(unsigned short sdp_std) { setField(5, sdp_std); }
};

#endif
