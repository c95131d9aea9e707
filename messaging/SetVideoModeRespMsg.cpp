/*
 * Implements the answer to the video-mode request, one 16-bit status that defaults to 0xFFFF.
 * Create rebuilds it from a queue buffer and restores the header flags, and InvokeHandler passes
 * it to MsgDispatch. The stream operators write it to a queue or a pipe, and the log shows it
 * under the single label status.
 */
#include "SetVideoModeRespMsg.h"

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

SetVideoModeRespMsg::SetVideoModeRespMsg() : MsgObj(0, 0, kMsgId), status_(0xFFFF) {}

SetVideoModeRespMsg::SetVideoModeRespMsg(unsigned long src, unsigned long dst,
					 unsigned short status)
    : MsgObj(src, dst, kMsgId), status_(status)
{
}

SetVideoModeRespMsg::SetVideoModeRespMsg(const Exemplar &e) : MsgObj(e, kMsgId) {}

SetVideoModeRespMsg::~SetVideoModeRespMsg() = default;

int SetVideoModeRespMsg::size() const
{
	return 20;
}

int SetVideoModeRespMsg::InvokeHandler(CommObj *receiver)
{
	return MsgDispatch::Invoke(receiver, *this);
}

MsgQOutStream &SetVideoModeRespMsg::stream(MsgQOutStream &os)
{
	return os << *this;
}

PipeOutStream &SetVideoModeRespMsg::stream(PipeOutStream &ps)
{
	return ps << *this;
}

// Always null, because an answer has no reply of its own.
MsgObj *SetVideoModeRespMsg::CreateResponse() const
{
	return nullptr;
}

MsgObj *SetVideoModeRespMsg::Create(const void *buffer)
{
	msgwire::Header hdr;
	uint16_t fields[1];
	if (!msgwire::decodeQueue(buffer, kMsgId, 1, &hdr, fields))
		return nullptr;

	// The status reaches the constructor and SetPayload writes the same value again, so status_
	// ends as fields[0]; null comes back on a decode or allocation failure.
	SetVideoModeRespMsg *msg =
		new (std::nothrow) SetVideoModeRespMsg(hdr.srcTid, hdr.dstTid, fields[0]);
	if (!msg)
		return nullptr;
	msg->SetPayload(fields);
	msgwire::restoreFlags(msg, hdr.mtype);
	return msg;
}

int SetVideoModeRespMsg::GetPayload(uint16_t *fields) const
{
	fields[0] = status_;
	return 1;
}

void SetVideoModeRespMsg::SetPayload(const uint16_t *fields)
{
	status_ = fields[0];
}

MsgQOutStream &operator<<(MsgQOutStream &os, const SetVideoModeRespMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	os.Write(buf, msgwire::encodeQueue(msg, buf));
	return os;
}

PipeOutStream &operator<<(PipeOutStream &ps, const SetVideoModeRespMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	ps.Write(buf, msgwire::encodeImage(msg, buf));
	return ps;
}

zol::zollog &operator<<(zol::zollog &log, const SetVideoModeRespMsg &msg)
{
	return msgwire::print(log, msg, "SetVideoModeRespMsg", kLabels, false);
}
