/*
 * Implements the answer to the combined video request, which carries one 16-bit status that
 * defaults to 0xFFFF. It is encoded for a queue or a pipe, rebuilt from a queue buffer by Create,
 * passed to a receiver through MsgDispatch and logged under the label status. CreateResponse
 * returns null.
 */
#include "SetVideoFormatAndResolutionRespMsg.h"

#include <new>

#include "MsgDispatch.h"
#include "MsgQOutStream.h"
#include "MsgWire.h"
#include "PipeOutStream.h"

namespace
{

const char *const kLabels[] = {
	"   status  = ",
};

} /* namespace */

SetVideoFormatAndResolutionRespMsg::SetVideoFormatAndResolutionRespMsg()
    : MsgObj(0, 0, kMsgId), status_(0xFFFF)
{
}

SetVideoFormatAndResolutionRespMsg::SetVideoFormatAndResolutionRespMsg(unsigned long src,
								       unsigned long dst,
								       unsigned short status)
    : MsgObj(src, dst, kMsgId), status_(status)
{
}

SetVideoFormatAndResolutionRespMsg::SetVideoFormatAndResolutionRespMsg(const Exemplar &e)
    : MsgObj(e, kMsgId)
{
}

SetVideoFormatAndResolutionRespMsg::~SetVideoFormatAndResolutionRespMsg() = default;

int SetVideoFormatAndResolutionRespMsg::size() const
{
	return 20;
}

int SetVideoFormatAndResolutionRespMsg::InvokeHandler(CommObj *receiver)
{
	return MsgDispatch::Invoke(receiver, *this);
}

MsgQOutStream &SetVideoFormatAndResolutionRespMsg::stream(MsgQOutStream &os)
{
	return os << *this;
}

PipeOutStream &SetVideoFormatAndResolutionRespMsg::stream(PipeOutStream &ps)
{
	return ps << *this;
}

MsgObj *SetVideoFormatAndResolutionRespMsg::CreateResponse() const
{
	return nullptr;
}

// Unlike the other answers, this Create never calls restoreFlags, so the type flags in the decoded
// header are not applied; its form in the header also leaves out kRestoresFlags. Null comes back
// on a decode or allocation failure.
MsgObj *SetVideoFormatAndResolutionRespMsg::Create(const void *buffer)
{
	msgwire::Header hdr;
	uint16_t fields[1];
	if (!msgwire::decodeQueue(buffer, kMsgId, 1, &hdr, fields))
		return nullptr;

	// The status is given to the constructor and then written again by SetPayload; both take
	// fields[0].
	SetVideoFormatAndResolutionRespMsg *msg = new (std::nothrow)
		SetVideoFormatAndResolutionRespMsg(hdr.srcTid, hdr.dstTid, fields[0]);
	if (!msg)
		return nullptr;
	msg->SetPayload(fields);
	return msg;
}

int SetVideoFormatAndResolutionRespMsg::GetPayload(uint16_t *fields) const
{
	fields[0] = status_;
	return 1;
}

void SetVideoFormatAndResolutionRespMsg::SetPayload(const uint16_t *fields)
{
	status_ = fields[0];
}

MsgQOutStream &operator<<(MsgQOutStream &os, const SetVideoFormatAndResolutionRespMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	os.Write(buf, msgwire::encodeQueue(msg, buf));
	return os;
}

PipeOutStream &operator<<(PipeOutStream &ps, const SetVideoFormatAndResolutionRespMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	ps.Write(buf, msgwire::encodeImage(msg, buf));
	return ps;
}

zol::zollog &operator<<(zol::zollog &log, const SetVideoFormatAndResolutionRespMsg &msg)
{
	return msgwire::print(log, msg, "SetVideoFormatAndResolutionRespMsg", kLabels, false);
}
