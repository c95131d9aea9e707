/*
 * Implements the audio-source request: one 16-bit code that is sent on a message queue or pipe,
 * rebuilt from a queue buffer by Create and logged with a single label. A receiver dispatches it
 * through MsgDispatch, and CreateResponse supplies a fresh SetAudioSourceRespMsg for the reply.
 * MapString2AudioSource turns a word into the code to put in the field.
 */
#include "SetAudioSourceReqMsg.h"

#include <new>

#include "MsgCodes.h"
#include "MsgDispatch.h"
#include "MsgQOutStream.h"
#include "MsgWire.h"
#include "PipeOutStream.h"
#include "SetAudioSourceRespMsg.h"

namespace
{

const char *const kLabels[] = {
	"   audiosrc = ",
};

} /* namespace */

SetAudioSourceReqMsg::SetAudioSourceReqMsg() : MsgObj(0, 0, kMsgId), audiosrc_(1) {}

SetAudioSourceReqMsg::SetAudioSourceReqMsg(unsigned long src, unsigned long dst)
    : MsgObj(src, dst, kMsgId), audiosrc_(1)
{
}

// Stores the given code without checking it, so any 16-bit value is accepted.
SetAudioSourceReqMsg::SetAudioSourceReqMsg(unsigned long src, unsigned long dst,
					   unsigned short audiosrc)
    : MsgObj(src, dst, kMsgId), audiosrc_(audiosrc)
{
}

SetAudioSourceReqMsg::SetAudioSourceReqMsg(const Exemplar &e) : MsgObj(e, kMsgId) {}

SetAudioSourceReqMsg::~SetAudioSourceReqMsg() = default;

int SetAudioSourceReqMsg::size() const
{
	return 20;
}

int SetAudioSourceReqMsg::InvokeHandler(CommObj *receiver)
{
	return MsgDispatch::Invoke(receiver, *this);
}

MsgQOutStream &SetAudioSourceReqMsg::stream(MsgQOutStream &os)
{
	return os << *this;
}

PipeOutStream &SetAudioSourceReqMsg::stream(PipeOutStream &ps)
{
	return ps << *this;
}

MsgObj *SetAudioSourceReqMsg::CreateResponse() const
{
	// Returns a default answer, whose status is 0xFFFF until it is set, or null if allocation
	// fails; the caller owns it.
	return new (std::nothrow) SetAudioSourceRespMsg();
}

// Returns null when the buffer does not decode as this message with one field, or when allocation
// fails; the new object goes to the caller.
MsgObj *SetAudioSourceReqMsg::Create(const void *buffer)
{
	msgwire::Header hdr;
	uint16_t fields[1];
	if (!msgwire::decodeQueue(buffer, kMsgId, 1, &hdr, fields))
		return nullptr;

	SetAudioSourceReqMsg *msg = new (std::nothrow) SetAudioSourceReqMsg(hdr.srcTid, hdr.dstTid);
	if (!msg)
		return nullptr;
	msg->SetPayload(fields);
	msgwire::restoreFlags(msg, hdr.mtype);
	return msg;
}

int SetAudioSourceReqMsg::GetPayload(uint16_t *fields) const
{
	fields[0] = audiosrc_;
	return 1;
}

void SetAudioSourceReqMsg::SetPayload(const uint16_t *fields)
{
	audiosrc_ = fields[0];
}

// Static, so a word can be mapped before any message exists; it only forwards to the shared
// mapString2AudioSource.
unsigned short SetAudioSourceReqMsg::MapString2AudioSource(const std::string &word)
{
	return mapString2AudioSource(word);
}

MsgQOutStream &operator<<(MsgQOutStream &os, const SetAudioSourceReqMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	os.Write(buf, msgwire::encodeQueue(msg, buf));
	return os;
}

PipeOutStream &operator<<(PipeOutStream &ps, const SetAudioSourceReqMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	ps.Write(buf, msgwire::encodeImage(msg, buf));
	return ps;
}

zol::zollog &operator<<(zol::zollog &log, const SetAudioSourceReqMsg &msg)
{
	return msgwire::print(log, msg, "SetAudioSourceReqMsg", kLabels, false);
}
