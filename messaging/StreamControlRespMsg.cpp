/*
 * Implements the status reply to a stream control request: a single status_ word that defaults to
 * 0xFFFF, a 20-byte size, dispatch to the receiver's handler, and writers for queue, pipe and log.
 * Outgoing data flows from the virtual stream() into the free operator<<, which encodes into a
 * stack buffer and writes the counted bytes. Incoming data flows through Create, which checks the
 * id and field count and then sets status_ through SetPayload.
 */
#include "StreamControlRespMsg.h"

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

StreamControlRespMsg::StreamControlRespMsg() : MsgObj(0, 0, kMsgId), status_(0xFFFF) {}

StreamControlRespMsg::StreamControlRespMsg(unsigned long src, unsigned long dst,
					   unsigned short status)
    : MsgObj(src, dst, kMsgId), status_(status)
{
}

StreamControlRespMsg::StreamControlRespMsg(const Exemplar &e) : MsgObj(e, kMsgId) {}

StreamControlRespMsg::~StreamControlRespMsg() = default;

int StreamControlRespMsg::size() const
{
	return 20;
}

int StreamControlRespMsg::InvokeHandler(CommObj *receiver)
{
	return MsgDispatch::Invoke(receiver, *this);
}

MsgQOutStream &StreamControlRespMsg::stream(MsgQOutStream &os)
{
	return os << *this;
}

PipeOutStream &StreamControlRespMsg::stream(PipeOutStream &ps)
{
	return ps << *this;
}

MsgObj *StreamControlRespMsg::CreateResponse() const
{
	// Replies end the exchange, so no response object is made.
	return nullptr;
}

MsgObj *StreamControlRespMsg::Create(const void *buffer)
{
	msgwire::Header hdr;
	uint16_t fields[1];
	// Any buffer of another id returns null here.
	if (!msgwire::decodeQueue(buffer, kMsgId, 1, &hdr, fields))
		return nullptr;

	StreamControlRespMsg *msg =
		new (std::nothrow) StreamControlRespMsg(hdr.srcTid, hdr.dstTid, fields[0]);
	if (!msg)
		return nullptr;
	// Header flags are not restored, so IsSyncMsg is false on the rebuilt reply.
	msg->SetPayload(fields);
	return msg;
}

int StreamControlRespMsg::GetPayload(uint16_t *fields) const
{
	fields[0] = status_;
	return 1;
}

void StreamControlRespMsg::SetPayload(const uint16_t *fields)
{
	status_ = fields[0];
}

MsgQOutStream &operator<<(MsgQOutStream &os, const StreamControlRespMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	os.Write(buf, msgwire::encodeQueue(msg, buf));
	return os;
}

PipeOutStream &operator<<(PipeOutStream &ps, const StreamControlRespMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	// Unlike the request, the reply writes a real FIFO image to the pipe.
	ps.Write(buf, msgwire::encodeImage(msg, buf));
	return ps;
}

zol::zollog &operator<<(zol::zollog &log, const StreamControlRespMsg &msg)
{
	return msgwire::print(log, msg, "StreamControlRespMsg", kLabels, false);
}
