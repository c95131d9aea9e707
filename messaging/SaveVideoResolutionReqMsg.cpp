/*
 * Implements a four-value resolution request (horizontal, vertical, qualifier, hertz) that can be
 * sent on a message queue or a pipe and printed to the log. Create rebuilds a message from a queue
 * buffer in three steps: it decodes the header and four fields, fills a new object through
 * SetPayload, and restores the flags from the header's type word. GetPayload and SetPayload set
 * the field order that both encoders and the printed labels rely on. CreateResponse returns null,
 * so a sender gets no answer object for this request.
 */
#include "SaveVideoResolutionReqMsg.h"

#include <new>

#include "MsgDispatch.h"
#include "MsgQOutStream.h"
#include "MsgWire.h"
#include "PipeOutStream.h"

namespace
{

// Printed labels, in the same order as the indexes GetPayload fills; reordering one list without
// the other mislabels the log.
const char *const kLabels[] = {
	"   horizontal = ",
	"   vertical   = ",
	"   qualifier  = ",
	"   hertz      = ",
};

} /* namespace */

SaveVideoResolutionReqMsg::SaveVideoResolutionReqMsg()
    : MsgObj(0, 0, kMsgId), horizontal_(0), vertical_(0), qualifier_(1), hertz_(0)
{
}

SaveVideoResolutionReqMsg::SaveVideoResolutionReqMsg(unsigned long src, unsigned long dst)
    : MsgObj(src, dst, kMsgId), horizontal_(0), vertical_(0), qualifier_(1), hertz_(0)
{
}

SaveVideoResolutionReqMsg::SaveVideoResolutionReqMsg(const Exemplar &e) : MsgObj(e, kMsgId) {}

SaveVideoResolutionReqMsg::~SaveVideoResolutionReqMsg() = default;

int SaveVideoResolutionReqMsg::size() const
{
	return 24;
}

int SaveVideoResolutionReqMsg::InvokeHandler(CommObj *receiver)
{
	return MsgDispatch::Invoke(receiver, *this);
}

MsgQOutStream &SaveVideoResolutionReqMsg::stream(MsgQOutStream &os)
{
	return os << *this;
}

PipeOutStream &SaveVideoResolutionReqMsg::stream(PipeOutStream &ps)
{
	return ps << *this;
}

MsgObj *SaveVideoResolutionReqMsg::CreateResponse() const
{
	return nullptr;
}

// Returns null if the buffer does not decode as this message with four fields, or if allocation
// fails; otherwise the caller owns the new object.
MsgObj *SaveVideoResolutionReqMsg::Create(const void *buffer)
{
	msgwire::Header hdr;
	uint16_t fields[4];
	if (!msgwire::decodeQueue(buffer, kMsgId, 4, &hdr, fields))
		return nullptr;

	SaveVideoResolutionReqMsg *msg =
		new (std::nothrow) SaveVideoResolutionReqMsg(hdr.srcTid, hdr.dstTid);
	if (!msg)
		return nullptr;
	msg->SetPayload(fields);
	msgwire::restoreFlags(msg, hdr.mtype);
	return msg;
}

int SaveVideoResolutionReqMsg::GetPayload(uint16_t *fields) const
{
	fields[0] = horizontal_;
	fields[1] = vertical_;
	fields[2] = qualifier_;
	fields[3] = hertz_;
	return 4;
}

void SaveVideoResolutionReqMsg::SetPayload(const uint16_t *fields)
{
	horizontal_ = fields[0];
	vertical_ = fields[1];
	qualifier_ = fields[2];
	hertz_ = fields[3];
}

MsgQOutStream &operator<<(MsgQOutStream &os, const SaveVideoResolutionReqMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	os.Write(buf, msgwire::encodeQueue(msg, buf));
	return os;
}

PipeOutStream &operator<<(PipeOutStream &ps, const SaveVideoResolutionReqMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	ps.Write(buf, msgwire::encodeImage(msg, buf));
	return ps;
}

zol::zollog &operator<<(zol::zollog &log, const SaveVideoResolutionReqMsg &msg)
{
	return msgwire::print(log, msg, "SaveVideoResolutionReqMsg", kLabels, false);
}
