/* GetVideoResolutionReqMsg: asks for the resolution of the video input. */
#ifndef GET_VIDEO_RESOLUTION_REQ_MSG_H
#define GET_VIDEO_RESOLUTION_REQ_MSG_H

#include "CatalogueMsg.h"
#include "GetVideoResolutionRespMsg.h"

/* Request id 102 with no payload fields; its CreateResponse yields a new
   GetVideoResolutionRespMsg. */
class GetVideoResolutionReqMsg
    : public CatalogueMsg<GetVideoResolutionReqMsg, 102, 0, GetVideoResolutionRespMsg>
{
public:
	/* Create carries the sender's flags over. The FIFO writer logs instead of writing, and the
	   header word is not printed. */
	static constexpr MsgForm kForm = { "GetVideoResolutionReqMsg",
					   MsgForm::kRestoresFlags | MsgForm::kNoFifoImage,
					   {} };

	GetVideoResolutionReqMsg() : GetVideoResolutionReqMsg(0, 0) {}
	GetVideoResolutionReqMsg(unsigned long src, unsigned long dst) : CatalogueMsg(src, dst, {})
	{
	}
	explicit GetVideoResolutionReqMsg(const Exemplar &e) : CatalogueMsg(e) {}
};

#endif
