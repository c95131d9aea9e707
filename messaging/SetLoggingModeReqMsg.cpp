/*
 * Implements the logging-mode request: two 16-bit fields, onoff and component, sent on a message
 * queue or a pipe, rebuilt from a queue buffer by Create and logged with two labels. Both
 * constructors that set fields start them at 0. CreateResponse returns null, so no answer object
 * is made for it.
 */
#include "SetLoggingModeReqMsg.h"

#include <new>

#include "MsgDispatch.h"
#include "MsgQOutStream.h"
#include "MsgWire.h"
#include "PipeOutStream.h"

namespace
{

// Label order must follow GetPayload: onoff at index 0, component at index 1.
const char *const kLabels[] = {
	"   onoff   = ",
	"   component = ",
};

} /* namespace */

SetLoggingModeReqMsg::SetLoggingModeReqMsg() : MsgObj(0, 0, kMsgId), onoff_(0), component_(0) {}

SetLoggingModeReqMsg::SetLoggingModeReqMsg(unsigned long src, unsigned long dst)
    : MsgObj(src, dst, kMsgId), onoff_(0), component_(0)
{
}

SetLoggingModeReqMsg::SetLoggingModeReqMsg(const Exemplar &e) : MsgObj(e, kMsgId) {}

SetLoggingModeReqMsg::~SetLoggingModeReqMsg() = default;

int SetLoggingModeReqMsg::size() const
{
	return 20;
}

int SetLoggingModeReqMsg::InvokeHandler(CommObj *receiver)
{
	return MsgDispatch::Invoke(receiver, *this);
}

MsgQOutStream &SetLoggingModeReqMsg::stream(MsgQOutStream &os)
{
	return os << *this;
}

PipeOutStream &SetLoggingModeReqMsg::stream(PipeOutStream &ps)
{
	return ps << *this;
}

MsgObj *SetLoggingModeReqMsg::CreateResponse() const
{
	return nullptr;
}

MsgObj *SetLoggingModeReqMsg::Create(const void *buffer)
{
	msgwire::Header hdr;
	uint16_t fields[2];
	// Returns null if the buffer is not this message with two fields; the constructor leaves both
	// fields 0 until SetPayload overwrites them from the buffer.
	if (!msgwire::decodeQueue(buffer, kMsgId, 2, &hdr, fields))
		return nullptr;

	SetLoggingModeReqMsg *msg = new (std::nothrow) SetLoggingModeReqMsg(hdr.srcTid, hdr.dstTid);
	if (!msg)
		return nullptr;
	msg->SetPayload(fields);
	msgwire::restoreFlags(msg, hdr.mtype);
	return msg;
}

int SetLoggingModeReqMsg::GetPayload(uint16_t *fields) const
{
	fields[0] = onoff_;
	fields[1] = component_;
	return 2;
}

void SetLoggingModeReqMsg::SetPayload(const uint16_t *fields)
{
	onoff_ = fields[0];
	component_ = fields[1];
}

MsgQOutStream &operator<<(MsgQOutStream &os, const SetLoggingModeReqMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	os.Write(buf, msgwire::encodeQueue(msg, buf));
	return os;
}

PipeOutStream &operator<<(PipeOutStream &ps, const SetLoggingModeReqMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	ps.Write(buf, msgwire::encodeImage(msg, buf));
	return ps;
}

zol::zollog &operator<<(zol::zollog &log, const SetLoggingModeReqMsg &msg)
{
	return msgwire::print(log, msg, "SetLoggingModeReqMsg", kLabels, false);
}
