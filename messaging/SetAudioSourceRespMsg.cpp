/*
 * Implements the answer to an audio-source request, which carries one 16-bit status. It is encoded
 * for a queue or a pipe, rebuilt from a queue buffer by Create, passed to a receiver through
 * MsgDispatch and logged under the label status. A default-built answer holds 0xFFFF until a
 * status is set.
 */
#include "SetAudioSourceRespMsg.h"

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

SetAudioSourceRespMsg::SetAudioSourceRespMsg() : MsgObj(0, 0, kMsgId), status_(0xFFFF) {}

SetAudioSourceRespMsg::SetAudioSourceRespMsg(unsigned long src, unsigned long dst,
					     unsigned short status)
    : MsgObj(src, dst, kMsgId), status_(status)
{
}

SetAudioSourceRespMsg::SetAudioSourceRespMsg(const Exemplar &e) : MsgObj(e, kMsgId) {}

SetAudioSourceRespMsg::~SetAudioSourceRespMsg() = default;

int SetAudioSourceRespMsg::size() const
{
	return 20;
}

int SetAudioSourceRespMsg::InvokeHandler(CommObj *receiver)
{
	return MsgDispatch::Invoke(receiver, *this);
}

MsgQOutStream &SetAudioSourceRespMsg::stream(MsgQOutStream &os)
{
	return os << *this;
}

PipeOutStream &SetAudioSourceRespMsg::stream(PipeOutStream &ps)
{
	return ps << *this;
}

// An answer has no reply of its own, so this is always null.
MsgObj *SetAudioSourceRespMsg::CreateResponse() const
{
	return nullptr;
}

// The decoded status goes to the constructor and SetPayload then stores the same value, so status_
// ends as fields[0] either way; null comes back on a decode or allocation failure.
MsgObj *SetAudioSourceRespMsg::Create(const void *buffer)
{
	msgwire::Header hdr;
	uint16_t fields[1];
	if (!msgwire::decodeQueue(buffer, kMsgId, 1, &hdr, fields))
		return nullptr;

	SetAudioSourceRespMsg *msg =
		new (std::nothrow) SetAudioSourceRespMsg(hdr.srcTid, hdr.dstTid, fields[0]);
	if (!msg)
		return nullptr;
	msg->SetPayload(fields);
	msgwire::restoreFlags(msg, hdr.mtype);
	return msg;
}

int SetAudioSourceRespMsg::GetPayload(uint16_t *fields) const
{
	fields[0] = status_;
	return 1;
}

void SetAudioSourceRespMsg::SetPayload(const uint16_t *fields)
{
	status_ = fields[0];
}

MsgQOutStream &operator<<(MsgQOutStream &os, const SetAudioSourceRespMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	os.Write(buf, msgwire::encodeQueue(msg, buf));
	return os;
}

PipeOutStream &operator<<(PipeOutStream &ps, const SetAudioSourceRespMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	ps.Write(buf, msgwire::encodeImage(msg, buf));
	return ps;
}

zol::zollog &operator<<(zol::zollog &log, const SetAudioSourceRespMsg &msg)
{
	return msgwire::print(log, msg, "SetAudioSourceRespMsg", kLabels, false);
}
