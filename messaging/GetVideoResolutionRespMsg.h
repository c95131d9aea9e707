/* GetVideoResolutionRespMsg: the resolution of the video input. */
#ifndef GET_VIDEO_RESOLUTION_RESP_MSG_H
#define GET_VIDEO_RESOLUTION_RESP_MSG_H

#include "CatalogueMsg.h"
#include "ResolutionFields.h"

/* Payload fields 1 to 4 get their accessors from ResolutionFields; field 0 (status) and field 5
   (sdp_std) are accessed below. */
class GetVideoResolutionRespMsg
    : public ResolutionFields<CatalogueMsg<GetVideoResolutionRespMsg, 103, 6>, 1>
{
public:
	static constexpr MsgForm kForm = { "GetVideoResolutionRespMsg",
					   0,
					   { "   status  = ", "   horizontal = ",
					     "   vertical   = ", "   qualifier  = ",
					     "   hertz      = ", "   sdp_std    = " } };

	/* Delegates with zero ids and status 0xFFFF. */
	GetVideoResolutionRespMsg() : GetVideoResolutionRespMsg(0, 0, 0xFFFF) {}
	/* The payload starts as the status followed by five zeros. */
	GetVideoResolutionRespMsg(unsigned long src, unsigned long dst, unsigned short status)
	    : ResolutionFields(src, dst, { status, 0, 0, 0, 0, 0 })
	{
	}
	explicit GetVideoResolutionRespMsg(const Exemplar &e) : ResolutionFields(e) {}

	/* Field 0 is the status, the position the FIFO and queue codecs read first. */
	unsigned short GetStatus() const { return field(0); }
	void SetStatus(unsigned short status) { setField(0, status); }
	unsigned short GetSdpStd() const { return field(5); }
	void SetSdpStd(unsigned short sdp_std) { setField(5, sdp_std); }
};

#endif
