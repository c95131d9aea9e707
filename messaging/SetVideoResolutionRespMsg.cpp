/*
 * Implements the one-field status reply to a resolution request: its constructors, fixed size,
 * handler dispatch and three writers. Sending goes from the virtual stream() to the matching free
 * operator<<, then through a msgwire encoder into a stack buffer, then to the stream's Write.
 * Receiving goes the other way through Create, which decodes a queue buffer and fills the payload
 * through SetPayload. GetPayload and SetPayload are the only route between status_ and the wire's
 * field array.
 */
#include "SetVideoResolutionRespMsg.h"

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

// 0xFFFF marks a status not yet set; the test table expects it as the default payload.
SetVideoResolutionRespMsg::SetVideoResolutionRespMsg() : MsgObj(0, 0, kMsgId), status_(0xFFFF) {}

SetVideoResolutionRespMsg::SetVideoResolutionRespMsg(unsigned long src, unsigned long dst,
						     unsigned short status)
    : MsgObj(src, dst, kMsgId), status_(status)
{
}

SetVideoResolutionRespMsg::SetVideoResolutionRespMsg(const Exemplar &e) : MsgObj(e, kMsgId) {}

SetVideoResolutionRespMsg::~SetVideoResolutionRespMsg() = default;

int SetVideoResolutionRespMsg::size() const
{
	// Fixed at 20 bytes; the test expects the queue text to be exactly this long.
	return 20;
}

int SetVideoResolutionRespMsg::InvokeHandler(CommObj *receiver)
{
	return MsgDispatch::Invoke(receiver, *this);
}

MsgQOutStream &SetVideoResolutionRespMsg::stream(MsgQOutStream &os)
{
	return os << *this;
}

PipeOutStream &SetVideoResolutionRespMsg::stream(PipeOutStream &ps)
{
	return ps << *this;
}

MsgObj *SetVideoResolutionRespMsg::CreateResponse() const
{
	// A reply gets no reply of its own, so this returns null.
	return nullptr;
}

MsgObj *SetVideoResolutionRespMsg::Create(const void *buffer)
{
	msgwire::Header hdr;
	uint16_t fields[1];
	// Gives null when the buffer holds another message id, without allocating anything.
	if (!msgwire::decodeQueue(buffer, kMsgId, 1, &hdr, fields))
		return nullptr;

	SetVideoResolutionRespMsg *msg =
		new (std::nothrow) SetVideoResolutionRespMsg(hdr.srcTid, hdr.dstTid, fields[0]);
	if (!msg)
		return nullptr;
	// No flag restore follows, so a sync flag set by the sender is dropped here.
	msg->SetPayload(fields);
	return msg;
}

int SetVideoResolutionRespMsg::GetPayload(uint16_t *fields) const
{
	fields[0] = status_;
	return 1;
}

void SetVideoResolutionRespMsg::SetPayload(const uint16_t *fields)
{
	status_ = fields[0];
}

MsgQOutStream &operator<<(MsgQOutStream &os, const SetVideoResolutionRespMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	os.Write(buf, msgwire::encodeQueue(msg, buf));
	return os;
}

PipeOutStream &operator<<(PipeOutStream &ps, const SetVideoResolutionRespMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	ps.Write(buf, msgwire::encodeImage(msg, buf));
	return ps;
}

zol::zollog &operator<<(zol::zollog &log, const SetVideoResolutionRespMsg &msg)
{
	// false leaves the mtype line out of the printed header.
	return msgwire::print(log, msg, "SetVideoResolutionRespMsg", kLabels, false);
}
