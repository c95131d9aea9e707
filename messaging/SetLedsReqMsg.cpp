/*
 * Implements the LED request: two 16-bit fields, leds and flags, sent on a message queue, rebuilt
 * from a queue buffer by Create and logged with two labels. CreateResponse gives a SetLedsRespMsg
 * for the reply. It has no pipe image: streaming it to a PipeOutStream writes nothing.
 */
#include "SetLedsReqMsg.h"

#include <new>

#include "MsgDispatch.h"
#include "MsgQOutStream.h"
#include "MsgWire.h"
#include "PipeOutStream.h"
#include "SetLedsRespMsg.h"

namespace
{

const char *const kLabels[] = {
	"   leds    = ",
	"   flags   = ",
};

} /* namespace */

SetLedsReqMsg::SetLedsReqMsg() : MsgObj(0, 0, kMsgId), leds_(0), flags_(0) {}

SetLedsReqMsg::SetLedsReqMsg(unsigned long src, unsigned long dst, unsigned short leds,
			     unsigned short flags)
    : MsgObj(src, dst, kMsgId), leds_(leds), flags_(flags)
{
}

SetLedsReqMsg::SetLedsReqMsg(const Exemplar &e) : MsgObj(e, kMsgId) {}

SetLedsReqMsg::~SetLedsReqMsg() = default;

int SetLedsReqMsg::size() const
{
	return 20;
}

int SetLedsReqMsg::InvokeHandler(CommObj *receiver)
{
	return MsgDispatch::Invoke(receiver, *this);
}

MsgQOutStream &SetLedsReqMsg::stream(MsgQOutStream &os)
{
	return os << *this;
}

PipeOutStream &SetLedsReqMsg::stream(PipeOutStream &ps)
{
	return ps << *this;
}

MsgObj *SetLedsReqMsg::CreateResponse() const
{
	return new (std::nothrow) SetLedsRespMsg();
}

MsgObj *SetLedsReqMsg::Create(const void *buffer)
{
	msgwire::Header hdr;
	uint16_t fields[2];
	if (!msgwire::decodeQueue(buffer, kMsgId, 2, &hdr, fields))
		return nullptr;

	// Both fields go to the constructor and SetPayload writes them again, so they end as fields[0]
	// and fields[1]; null comes back on a decode or allocation failure.
	SetLedsReqMsg *msg =
		new (std::nothrow) SetLedsReqMsg(hdr.srcTid, hdr.dstTid, fields[0], fields[1]);
	if (!msg)
		return nullptr;
	msg->SetPayload(fields);
	msgwire::restoreFlags(msg, hdr.mtype);
	return msg;
}

int SetLedsReqMsg::GetPayload(uint16_t *fields) const
{
	fields[0] = leds_;
	fields[1] = flags_;
	return 2;
}

void SetLedsReqMsg::SetPayload(const uint16_t *fields)
{
	leds_ = fields[0];
	flags_ = fields[1];
}

MsgQOutStream &operator<<(MsgQOutStream &os, const SetLedsReqMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	os.Write(buf, msgwire::encodeQueue(msg, buf));
	return os;
}

// Writes no bytes to the pipe; it only logs a line and returns ps, so a pipe peer never receives
// this message. The header's form also carries kNoFifoImage.
PipeOutStream &operator<<(PipeOutStream &ps, const SetLedsReqMsg &)
{
	zol::log << "operator<<(PipeOutStream& pipeos, const SetLedsReqMsg& msg) - TBD"
		 << zol::endl;
	return ps;
}

zol::zollog &operator<<(zol::zollog &log, const SetLedsReqMsg &msg)
{
	return msgwire::print(log, msg, "SetLedsReqMsg", kLabels, false);
}
