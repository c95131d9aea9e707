/*
 * Implements the video-mode request: one 16-bit input code that is sent on a message queue or a
 * pipe, rebuilt from a queue buffer by Create and logged under the label mode. CreateResponse
 * supplies a SetVideoModeRespMsg for the reply, and MapString2Mode turns a word into a code for
 * the field.
 */
#include "SetVideoModeReqMsg.h"

#include <new>

#include "MsgCodes.h"
#include "MsgDispatch.h"
#include "MsgQOutStream.h"
#include "MsgWire.h"
#include "PipeOutStream.h"
#include "SetVideoModeRespMsg.h"

namespace
{

const char *const kLabels[] = {
	"   mode    = ",
};

} /* namespace */

// Constructors that take no mode start it at 3, while the three-argument one stores its argument
// unchecked.
SetVideoModeReqMsg::SetVideoModeReqMsg() : MsgObj(0, 0, kMsgId), mode_(3) {}

SetVideoModeReqMsg::SetVideoModeReqMsg(unsigned long src, unsigned long dst)
    : MsgObj(src, dst, kMsgId), mode_(3)
{
}

SetVideoModeReqMsg::SetVideoModeReqMsg(unsigned long src, unsigned long dst, unsigned short mode)
    : MsgObj(src, dst, kMsgId), mode_(mode)
{
}

SetVideoModeReqMsg::SetVideoModeReqMsg(const Exemplar &e) : MsgObj(e, kMsgId) {}

SetVideoModeReqMsg::~SetVideoModeReqMsg() = default;

int SetVideoModeReqMsg::size() const
{
	return 20;
}

int SetVideoModeReqMsg::InvokeHandler(CommObj *receiver)
{
	return MsgDispatch::Invoke(receiver, *this);
}

MsgQOutStream &SetVideoModeReqMsg::stream(MsgQOutStream &os)
{
	return os << *this;
}

PipeOutStream &SetVideoModeReqMsg::stream(PipeOutStream &ps)
{
	return ps << *this;
}

MsgObj *SetVideoModeReqMsg::CreateResponse() const
{
	return new (std::nothrow) SetVideoModeRespMsg();
}

MsgObj *SetVideoModeReqMsg::Create(const void *buffer)
{
	msgwire::Header hdr;
	uint16_t fields[1];
	// Returns null if the buffer is not this message with one field, or if allocation fails; the
	// caller owns the returned object.
	if (!msgwire::decodeQueue(buffer, kMsgId, 1, &hdr, fields))
		return nullptr;

	SetVideoModeReqMsg *msg = new (std::nothrow) SetVideoModeReqMsg(hdr.srcTid, hdr.dstTid);
	if (!msg)
		return nullptr;
	msg->SetPayload(fields);
	msgwire::restoreFlags(msg, hdr.mtype);
	return msg;
}

int SetVideoModeReqMsg::GetPayload(uint16_t *fields) const
{
	fields[0] = mode_;
	return 1;
}

void SetVideoModeReqMsg::SetPayload(const uint16_t *fields)
{
	mode_ = fields[0];
}

// Static, so a word can be mapped before a message exists; it uses the same mapString2InputType as
// SetVideoFormatAndResolutionReqMsg.
unsigned short SetVideoModeReqMsg::MapString2Mode(const std::string &word)
{
	return mapString2InputType(word);
}

MsgQOutStream &operator<<(MsgQOutStream &os, const SetVideoModeReqMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	os.Write(buf, msgwire::encodeQueue(msg, buf));
	return os;
}

PipeOutStream &operator<<(PipeOutStream &ps, const SetVideoModeReqMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	ps.Write(buf, msgwire::encodeImage(msg, buf));
	return ps;
}

zol::zollog &operator<<(zol::zollog &log, const SetVideoModeReqMsg &msg)
{
	return msgwire::print(log, msg, "SetVideoModeReqMsg", kLabels, false);
}
