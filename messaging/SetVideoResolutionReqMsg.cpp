/*
 * Implements the resolution request: four 16-bit fields, horizontal, vertical, qualifier and
 * hertz, sent on a message queue or a pipe, rebuilt from a queue buffer by Create and logged with
 * four labels. Its code matches SaveVideoResolutionReqMsg field for field and differs in
 * CreateResponse, which hands back a SetVideoResolutionRespMsg.
 */
#include "SetVideoResolutionReqMsg.h"

#include <new>

#include "MsgDispatch.h"
#include "MsgQOutStream.h"
#include "MsgWire.h"
#include "PipeOutStream.h"
#include "SetVideoResolutionRespMsg.h"

namespace
{

// Label order follows GetPayload: the qualifier label is third because qualifier_ is written to
// fields[2].
const char *const kLabels[] = {
	"   horizontal = ",
	"   vertical   = ",
	"   qualifier  = ",
	"   hertz      = ",
};

} /* namespace */

SetVideoResolutionReqMsg::SetVideoResolutionReqMsg()
    : MsgObj(0, 0, kMsgId), horizontal_(0), vertical_(0), qualifier_(1), hertz_(0)
{
}

SetVideoResolutionReqMsg::SetVideoResolutionReqMsg(unsigned long src, unsigned long dst)
    : MsgObj(src, dst, kMsgId), horizontal_(0), vertical_(0), qualifier_(1), hertz_(0)
{
}

SetVideoResolutionReqMsg::SetVideoResolutionReqMsg(const Exemplar &e) : MsgObj(e, kMsgId) {}

SetVideoResolutionReqMsg::~SetVideoResolutionReqMsg() = default;

int SetVideoResolutionReqMsg::size() const
{
	return 24;
}

int SetVideoResolutionReqMsg::InvokeHandler(CommObj *receiver)
{
	return MsgDispatch::Invoke(receiver, *this);
}

MsgQOutStream &SetVideoResolutionReqMsg::stream(MsgQOutStream &os)
{
	return os << *this;
}

PipeOutStream &SetVideoResolutionReqMsg::stream(PipeOutStream &ps)
{
	return ps << *this;
}

MsgObj *SetVideoResolutionReqMsg::CreateResponse() const
{
	// Returns a default-built answer, or null if allocation fails; the caller owns it.
	return new (std::nothrow) SetVideoResolutionRespMsg();
}

MsgObj *SetVideoResolutionReqMsg::Create(const void *buffer)
{
	msgwire::Header hdr;
	uint16_t fields[4];
	// Returns null when the buffer is not this message with four fields, or when allocation fails;
	// the qualifier starts at 1 from the constructor, but SetPayload replaces it with fields[2].
	if (!msgwire::decodeQueue(buffer, kMsgId, 4, &hdr, fields))
		return nullptr;

	SetVideoResolutionReqMsg *msg =
		new (std::nothrow) SetVideoResolutionReqMsg(hdr.srcTid, hdr.dstTid);
	if (!msg)
		return nullptr;
	msg->SetPayload(fields);
	msgwire::restoreFlags(msg, hdr.mtype);
	return msg;
}

int SetVideoResolutionReqMsg::GetPayload(uint16_t *fields) const
{
	fields[0] = horizontal_;
	fields[1] = vertical_;
	fields[2] = qualifier_;
	fields[3] = hertz_;
	return 4;
}

void SetVideoResolutionReqMsg::SetPayload(const uint16_t *fields)
{
	horizontal_ = fields[0];
	vertical_ = fields[1];
	qualifier_ = fields[2];
	hertz_ = fields[3];
}

MsgQOutStream &operator<<(MsgQOutStream &os, const SetVideoResolutionReqMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	os.Write(buf, msgwire::encodeQueue(msg, buf));
	return os;
}

PipeOutStream &operator<<(PipeOutStream &ps, const SetVideoResolutionReqMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	ps.Write(buf, msgwire::encodeImage(msg, buf));
	return ps;
}

zol::zollog &operator<<(zol::zollog &log, const SetVideoResolutionReqMsg &msg)
{
	return msgwire::print(log, msg, "SetVideoResolutionReqMsg", kLabels, false);
}
