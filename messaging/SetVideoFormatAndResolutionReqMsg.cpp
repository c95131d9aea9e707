/*
 * Implements the combined video request: five 16-bit fields, first the format and then horizontal,
 * vertical, qualifier and hertz. The request is sent on a message queue or a pipe, rebuilt from a
 * queue buffer by Create and logged with five labels. CreateResponse supplies a
 * SetVideoFormatAndResolutionRespMsg for the reply, and MapString2Mode turns an input word into
 * the code to store as format. GetPayload, SetPayload, both encoders and kLabels all use the same
 * field order, so it must not change on one side only.
 */
#include "SetVideoFormatAndResolutionReqMsg.h"

#include <new>

#include "MsgCodes.h"
#include "MsgDispatch.h"
#include "MsgQOutStream.h"
#include "MsgWire.h"
#include "PipeOutStream.h"
#include "SetVideoFormatAndResolutionRespMsg.h"

namespace
{

const char *const kLabels[] = {
	"   format     = ", "   horizontal = ", "   vertical   = ",
	"   qualifier  = ", "   hertz      = ",
};

} /* namespace */

// Format, horizontal, vertical and hertz start at 0 and the qualifier at 1, the same resolution
// defaults as SetVideoResolutionReqMsg.
SetVideoFormatAndResolutionReqMsg::SetVideoFormatAndResolutionReqMsg()
    : MsgObj(0, 0, kMsgId), format_(0), horizontal_(0), vertical_(0), qualifier_(1), hertz_(0)
{
}

SetVideoFormatAndResolutionReqMsg::SetVideoFormatAndResolutionReqMsg(unsigned long src,
								     unsigned long dst)
    : MsgObj(src, dst, kMsgId), format_(0), horizontal_(0), vertical_(0), qualifier_(1), hertz_(0)
{
}

SetVideoFormatAndResolutionReqMsg::SetVideoFormatAndResolutionReqMsg(const Exemplar &e)
    : MsgObj(e, kMsgId)
{
}

SetVideoFormatAndResolutionReqMsg::~SetVideoFormatAndResolutionReqMsg() = default;

// A fixed value: 28 here, against 24 for the four-field resolution requests and 20 for messages
// with one or two fields.
int SetVideoFormatAndResolutionReqMsg::size() const
{
	return 28;
}

int SetVideoFormatAndResolutionReqMsg::InvokeHandler(CommObj *receiver)
{
	return MsgDispatch::Invoke(receiver, *this);
}

MsgQOutStream &SetVideoFormatAndResolutionReqMsg::stream(MsgQOutStream &os)
{
	return os << *this;
}

PipeOutStream &SetVideoFormatAndResolutionReqMsg::stream(PipeOutStream &ps)
{
	return ps << *this;
}

MsgObj *SetVideoFormatAndResolutionReqMsg::CreateResponse() const
{
	return new (std::nothrow) SetVideoFormatAndResolutionRespMsg();
}

// Returns null if the buffer is not this message with five fields, or if allocation fails; the
// fields reach the new object through SetPayload before the header flags are restored.
MsgObj *SetVideoFormatAndResolutionReqMsg::Create(const void *buffer)
{
	msgwire::Header hdr;
	uint16_t fields[5];
	if (!msgwire::decodeQueue(buffer, kMsgId, 5, &hdr, fields))
		return nullptr;

	SetVideoFormatAndResolutionReqMsg *msg =
		new (std::nothrow) SetVideoFormatAndResolutionReqMsg(hdr.srcTid, hdr.dstTid);
	if (!msg)
		return nullptr;
	msg->SetPayload(fields);
	msgwire::restoreFlags(msg, hdr.mtype);
	return msg;
}

int SetVideoFormatAndResolutionReqMsg::GetPayload(uint16_t *fields) const
{
	fields[0] = format_;
	fields[1] = horizontal_;
	fields[2] = vertical_;
	fields[3] = qualifier_;
	fields[4] = hertz_;
	return 5;
}

void SetVideoFormatAndResolutionReqMsg::SetPayload(const uint16_t *fields)
{
	format_ = fields[0];
	horizontal_ = fields[1];
	vertical_ = fields[2];
	qualifier_ = fields[3];
	hertz_ = fields[4];
}

unsigned short SetVideoFormatAndResolutionReqMsg::MapString2Mode(const std::string &word)
{
	return mapString2InputType(word);
}

MsgQOutStream &operator<<(MsgQOutStream &os, const SetVideoFormatAndResolutionReqMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	os.Write(buf, msgwire::encodeQueue(msg, buf));
	return os;
}

PipeOutStream &operator<<(PipeOutStream &ps, const SetVideoFormatAndResolutionReqMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	ps.Write(buf, msgwire::encodeImage(msg, buf));
	return ps;
}

zol::zollog &operator<<(zol::zollog &log, const SetVideoFormatAndResolutionReqMsg &msg)
{
	return msgwire::print(log, msg, "SetVideoFormatAndResolutionReqMsg", kLabels, false);
}
