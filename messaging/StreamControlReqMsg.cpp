/*
 * Implements the two-field stream control request, control and type, both 1 by default. It writes
 * itself to a message queue through msgwire's queue encoder, but its pipe writer only logs a line
 * and sends nothing. Create rebuilds an instance from a queue buffer and then restores the header
 * flags from the buffer's mtype. CreateResponse hands back a fresh default StreamControlRespMsg,
 * which the caller must delete.
 */
#include "StreamControlReqMsg.h"

#include <new>

#include "MsgDispatch.h"
#include "MsgQOutStream.h"
#include "MsgWire.h"
#include "PipeOutStream.h"
#include "StreamControlRespMsg.h"

namespace
{

const char *const kLabels[] = {
	"   control = ",
	"   type    = ",
};

} /* namespace */

StreamControlReqMsg::StreamControlReqMsg() : MsgObj(0, 0, kMsgId), control_(1), type_(1) {}

StreamControlReqMsg::StreamControlReqMsg(unsigned long src, unsigned long dst)
    : MsgObj(src, dst, kMsgId), control_(1), type_(1)
{
}

StreamControlReqMsg::StreamControlReqMsg(const Exemplar &e) : MsgObj(e, kMsgId) {}

StreamControlReqMsg::~StreamControlReqMsg() = default;

int StreamControlReqMsg::size() const
{
	return 20;
}

int StreamControlReqMsg::InvokeHandler(CommObj *receiver)
{
	return MsgDispatch::Invoke(receiver, *this);
}

MsgQOutStream &StreamControlReqMsg::stream(MsgQOutStream &os)
{
	return os << *this;
}

PipeOutStream &StreamControlReqMsg::stream(PipeOutStream &ps)
{
	return ps << *this;
}

MsgObj *StreamControlReqMsg::CreateResponse() const
{
	return new (std::nothrow) StreamControlRespMsg();
}

MsgObj *StreamControlReqMsg::Create(const void *buffer)
{
	msgwire::Header hdr;
	uint16_t fields[2];
	if (!msgwire::decodeQueue(buffer, kMsgId, 2, &hdr, fields))
		return nullptr;

	StreamControlReqMsg *msg = new (std::nothrow) StreamControlReqMsg(hdr.srcTid, hdr.dstTid);
	if (!msg)
		return nullptr;
	msg->SetPayload(fields);
	// Runs after SetPayload so the sync flag in hdr.mtype survives the round trip; the test
	// expects IsSyncMsg to be true after Create.
	msgwire::restoreFlags(msg, hdr.mtype);
	return msg;
}

int StreamControlReqMsg::GetPayload(uint16_t *fields) const
{
	fields[0] = control_;
	fields[1] = type_;
	// The count returned tells the encoders how many 16-bit fields to write.
	return 2;
}

void StreamControlReqMsg::SetPayload(const uint16_t *fields)
{
	control_ = fields[0];
	type_ = fields[1];
}

MsgQOutStream &operator<<(MsgQOutStream &os, const StreamControlReqMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	os.Write(buf, msgwire::encodeQueue(msg, buf));
	return os;
}

PipeOutStream &operator<<(PipeOutStream &ps, const StreamControlReqMsg &)
{
	// Nothing reaches the pipe, so a reader of a non-blocking pipe finds it empty and gets -1.
	zol::log << "operator<<(PipeOutStream& pipeos, const StreamControlReqMsg& msg) - TBD"
		 << zol::endl;
	return ps;
}

zol::zollog &operator<<(zol::zollog &log, const StreamControlReqMsg &msg)
{
	return msgwire::print(log, msg, "StreamControlReqMsg", kLabels, false);
}
