/*
 * Implements the request whose reply is GetVideoResolutionRespMsg; like the format request, it has
 * no payload fields. Its queue image is 16 bytes, and Create restores the sender's flags from the
 * header word. Its FIFO writer only logs. CreateResponse allocates the reply that a synchronous
 * sender waits on.
 */
#include "GetVideoResolutionReqMsg.h"

#include <new>

#include "GetVideoResolutionRespMsg.h"
#include "MsgDispatch.h"
#include "MsgQOutStream.h"
#include "MsgWire.h"
#include "PipeOutStream.h"

GetVideoResolutionReqMsg::GetVideoResolutionReqMsg() : MsgObj(0, 0, kMsgId) {}

GetVideoResolutionReqMsg::GetVideoResolutionReqMsg(unsigned long src, unsigned long dst)
    : MsgObj(src, dst, kMsgId)
{
}

GetVideoResolutionReqMsg::GetVideoResolutionReqMsg(const Exemplar &e) : MsgObj(e, kMsgId) {}

GetVideoResolutionReqMsg::~GetVideoResolutionReqMsg() = default;

int GetVideoResolutionReqMsg::size() const
{
	return 16;
}

int GetVideoResolutionReqMsg::InvokeHandler(CommObj *receiver)
{
	return MsgDispatch::Invoke(receiver, *this);
}

MsgQOutStream &GetVideoResolutionReqMsg::stream(MsgQOutStream &os)
{
	return os << *this;
}

PipeOutStream &GetVideoResolutionReqMsg::stream(PipeOutStream &ps)
{
	return ps << *this;
}

// The result is owned by the caller, or is null if allocation fails. With null, ReadReplyMsg logs
// and returns without reading the FIFO.
MsgObj *GetVideoResolutionReqMsg::CreateResponse() const
{
	return new (std::nothrow) GetVideoResolutionRespMsg();
}

// The buffer must carry id 102 and no fields, or the result is null.
MsgObj *GetVideoResolutionReqMsg::Create(const void *buffer)
{
	msgwire::Header hdr;
	if (!msgwire::decodeQueue(buffer, kMsgId, 0, &hdr, nullptr))
		return nullptr;

	GetVideoResolutionReqMsg *msg =
		new (std::nothrow) GetVideoResolutionReqMsg(hdr.srcTid, hdr.dstTid);
	if (!msg)
		return nullptr;
	// Keeps the sync and remote flags that the sender set in the header word.
	msgwire::restoreFlags(msg, hdr.mtype);
	return msg;
}

int GetVideoResolutionReqMsg::GetPayload(uint16_t *) const
{
	return 0;
}

void GetVideoResolutionReqMsg::SetPayload(const uint16_t *) {}

MsgQOutStream &operator<<(MsgQOutStream &os, const GetVideoResolutionReqMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	os.Write(buf, msgwire::encodeQueue(msg, buf));
	return os;
}

// No image reaches the FIFO, only a log line.
PipeOutStream &operator<<(PipeOutStream &ps, const GetVideoResolutionReqMsg &)
{
	zol::log << "operator<<(PipeOutStream& pipeos, const GetVideoResolutionReqMsg& msg) - TBD"
		 << zol::endl;
	return ps;
}

// No labels, and the header word is left out.
zol::zollog &operator<<(zol::zollog &log, const GetVideoResolutionReqMsg &msg)
{
	return msgwire::print(log, msg, "GetVideoResolutionReqMsg", nullptr, false);
}
