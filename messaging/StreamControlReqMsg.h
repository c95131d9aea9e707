/* StreamControlReqMsg: starts or stops the audio, video or both streams. */
#ifndef STREAM_CONTROL_REQ_MSG_H
#define STREAM_CONTROL_REQ_MSG_H

#include "CatalogueMsg.h"
#include "StreamControlRespMsg.h"

/* Request id 106 with two 16-bit fields, answered by StreamControlRespMsg (107). */
class StreamControlReqMsg : public CatalogueMsg<StreamControlReqMsg, 106, 2, StreamControlRespMsg>
{
public:
	/* kNoFifoImage matches the pipe writer that only logs; kRestoresFlags matches Create copying
	   the header flags back. */
	static constexpr MsgForm kForm = { "StreamControlReqMsg",
					   MsgForm::kRestoresFlags | MsgForm::kNoFifoImage,
					   { "   control = ", "   type    = " } };

	StreamControlReqMsg() : StreamControlReqMsg(0, 0) {}
	/* Both fields start at 1; field 0 is control and field 1 is type, as the accessors below read
	   them. */
	StreamControlReqMsg(unsigned long src, unsigned long dst) : CatalogueMsg(src, dst, { 1, 1 })
	{
	}
	explicit StreamControlReqMsg(const Exemplar &e) : CatalogueMsg(e) {}

	unsigned short GetControl() const { return field(0); }
	void SetControl(unsigned short control) { setField(0, control); }
	unsigned short GetType() const { return field(1); }
	void SetType(unsigned short type) { setField(1, type); }
};

#endif
