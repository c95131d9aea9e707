/* GetVideoFormatReqMsg: asks for the input type of the video input. */
#ifndef GET_VIDEO_FORMAT_REQ_MSG_H
#define GET_VIDEO_FORMAT_REQ_MSG_H

#include "CatalogueMsg.h"
#include "GetVideoFormatRespMsg.h"

/* Request id 118 with no payload fields; its CreateResponse yields a new GetVideoFormatRespMsg. */
class GetVideoFormatReqMsg
    : public CatalogueMsg<GetVideoFormatReqMsg, 118, 0, GetVideoFormatRespMsg>
{
public:
	/* Create restores the sender's flags. The FIFO writer only logs, and the printer omits the
	   header word. */
	static constexpr MsgForm kForm = { "GetVideoFormatReqMsg",
					   MsgForm::kRestoresFlags | MsgForm::kNoFifoImage,
					   {} };

	GetVideoFormatReqMsg() : GetVideoFormatReqMsg(0, 0) {}
	GetVideoFormatReqMsg(unsigned long src, unsigned long dst) : CatalogueMsg(src, dst, {}) {}
	explicit GetVideoFormatReqMsg(const Exemplar &e) : CatalogueMsg(e) {}
};

#endif
