/*
 * Implements a request with a single payload field, format, using the shared codecs. Create
 * decodes a queue form and restores its sync and remote flags. The stream operators encode through
 * GetPayload. InvokeHandler goes through MsgDispatch, and CreateResponse gives null.
 */
#include "SaveVideoFormatReqMsg.h"

#include <new>

#include "MsgDispatch.h"
#include "MsgQOutStream.h"
#include "MsgWire.h"
#include "PipeOutStream.h"

namespace
{

const char *const kLabels[] = {
	"   format  = ",
};

} /* namespace */

// format defaults to 9, the same value mapString2InputType returns for "hdmi" and for unknown
// words.
SaveVideoFormatReqMsg::SaveVideoFormatReqMsg() : MsgObj(0, 0, kMsgId), format_(9) {}

SaveVideoFormatReqMsg::SaveVideoFormatReqMsg(unsigned long src, unsigned long dst)
    : MsgObj(src, dst, kMsgId), format_(9)
{
}

// Prototype constructor: it registers this object with MsgObj for Make and leaves format unset.
SaveVideoFormatReqMsg::SaveVideoFormatReqMsg(const Exemplar &e) : MsgObj(e, kMsgId) {}

SaveVideoFormatReqMsg::~SaveVideoFormatReqMsg() = default;

int SaveVideoFormatReqMsg::size() const
{
	// 16 header bytes plus one 2-byte field is 18, padded to 20.
	return 20;
}

int SaveVideoFormatReqMsg::InvokeHandler(CommObj *receiver)
{
	return MsgDispatch::Invoke(receiver, *this);
}

MsgQOutStream &SaveVideoFormatReqMsg::stream(MsgQOutStream &os)
{
	return os << *this;
}

PipeOutStream &SaveVideoFormatReqMsg::stream(PipeOutStream &ps)
{
	return ps << *this;
}

MsgObj *SaveVideoFormatReqMsg::CreateResponse() const
{
	return nullptr;
}

MsgObj *SaveVideoFormatReqMsg::Create(const void *buffer)
{
	msgwire::Header hdr;
	uint16_t fields[1];
	// Null when the buffer's id is not kMsgId.
	if (!msgwire::decodeQueue(buffer, kMsgId, 1, &hdr, fields))
		return nullptr;

	SaveVideoFormatReqMsg *msg =
		new (std::nothrow) SaveVideoFormatReqMsg(hdr.srcTid, hdr.dstTid);
	if (!msg)
		return nullptr;
	msg->SetPayload(fields);
	// The constructor's header word has no flags, so the received sync and remote bits are ORed
	// back in here.
	msgwire::restoreFlags(msg, hdr.mtype);
	return msg;
}

int SaveVideoFormatReqMsg::GetPayload(uint16_t *fields) const
{
	fields[0] = format_;
	// One field, matching the single label in kLabels.
	return 1;
}

void SaveVideoFormatReqMsg::SetPayload(const uint16_t *fields)
{
	format_ = fields[0];
}

MsgQOutStream &operator<<(MsgQOutStream &os, const SaveVideoFormatReqMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	os.Write(buf, msgwire::encodeQueue(msg, buf));
	return os;
}

PipeOutStream &operator<<(PipeOutStream &ps, const SaveVideoFormatReqMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	ps.Write(buf, msgwire::encodeImage(msg, buf));
	return ps;
}

zol::zollog &operator<<(zol::zollog &log, const SaveVideoFormatReqMsg &msg)
{
	return msgwire::print(log, msg, "SaveVideoFormatReqMsg", kLabels, false);
}
