/*
 * Implements the request whose reply is GetVideoFormatRespMsg; the request itself carries no
 * payload fields. It is read from a queue buffer with the sender's flags restored, and written to
 * a queue as a 16-byte message. It writes nothing to a FIFO, only a log line. CreateResponse
 * supplies the empty reply that ReadReplyMsg fills in from the FIFO.
 */
#include "GetVideoFormatReqMsg.h"

#include <new>

#include "GetVideoFormatRespMsg.h"
#include "MsgDispatch.h"
#include "MsgQOutStream.h"
#include "MsgWire.h"
#include "PipeOutStream.h"

GetVideoFormatReqMsg::GetVideoFormatReqMsg() : MsgObj(0, 0, kMsgId) {}

GetVideoFormatReqMsg::GetVideoFormatReqMsg(unsigned long src, unsigned long dst)
    : MsgObj(src, dst, kMsgId)
{
}

GetVideoFormatReqMsg::GetVideoFormatReqMsg(const Exemplar &e) : MsgObj(e, kMsgId) {}

GetVideoFormatReqMsg::~GetVideoFormatReqMsg() = default;

int GetVideoFormatReqMsg::size() const
{
	return 16;
}

int GetVideoFormatReqMsg::InvokeHandler(CommObj *receiver)
{
	return MsgDispatch::Invoke(receiver, *this);
}

MsgQOutStream &GetVideoFormatReqMsg::stream(MsgQOutStream &os)
{
	return os << *this;
}

PipeOutStream &GetVideoFormatReqMsg::stream(PipeOutStream &ps)
{
	return ps << *this;
}

// The caller owns the result. On a failed nothrow allocation it is null, which ReadReplyMsg logs
// and hands back without waiting.
MsgObj *GetVideoFormatReqMsg::CreateResponse() const
{
	return new (std::nothrow) GetVideoFormatRespMsg();
}

// Decoding checks the buffer against this id with zero fields; a mismatch or a failed allocation
// gives null. The object this is called on is not read.
MsgObj *GetVideoFormatReqMsg::Create(const void *buffer)
{
	msgwire::Header hdr;
	if (!msgwire::decodeQueue(buffer, kMsgId, 0, &hdr, nullptr))
		return nullptr;

	GetVideoFormatReqMsg *msg = new (std::nothrow) GetVideoFormatReqMsg(hdr.srcTid, hdr.dstTid);
	if (!msg)
		return nullptr;
	// hdr.mtype still holds the sender's sync and remote flags, and this copies them onto the new
	// message.
	msgwire::restoreFlags(msg, hdr.mtype);
	return msg;
}

// No fields, so nothing is written and the count is 0.
int GetVideoFormatReqMsg::GetPayload(uint16_t *) const
{
	return 0;
}

void GetVideoFormatReqMsg::SetPayload(const uint16_t *) {}

MsgQOutStream &operator<<(MsgQOutStream &os, const GetVideoFormatReqMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	os.Write(buf, msgwire::encodeQueue(msg, buf));
	return os;
}

// Only logs. ReceiveSync with this message therefore puts nothing into the FIFO.
PipeOutStream &operator<<(PipeOutStream &ps, const GetVideoFormatReqMsg &)
{
	zol::log << "operator<<(PipeOutStream& pipeos, const GetVideoFormatReqMsg& msg) - TBD"
		 << zol::endl;
	return ps;
}

zol::zollog &operator<<(zol::zollog &log, const GetVideoFormatReqMsg &msg)
{
	// Printed with no field labels and without the header word.
	return msgwire::print(log, msg, "GetVideoFormatReqMsg", nullptr, false);
}
