/*
 * Implements the two-field reply to GetVideoFormatReqMsg, with status first and format second. It
 * is read from a queue buffer checked against id 119, written into a FIFO as the whole image that
 * a waiting requester reads, and printed with one label per field. A default-built reply starts at
 * status 0xFFFF and format 0 until ReadReplyMsg decodes an image into it.
 */
#include "GetVideoFormatRespMsg.h"

#include <new>

#include "MsgDispatch.h"
#include "MsgQOutStream.h"
#include "MsgWire.h"
#include "PipeOutStream.h"

namespace
{

// One label per payload field, in wire order: index 0 is status, index 1 is format.
const char *const kLabels[] = {
	"   status  = ",
	"   format  = ",
};

} /* namespace */

GetVideoFormatRespMsg::GetVideoFormatRespMsg() : MsgObj(0, 0, kMsgId), status_(0xFFFF), format_(0)
{
}

GetVideoFormatRespMsg::GetVideoFormatRespMsg(unsigned long src, unsigned long dst,
					     unsigned short status)
    : MsgObj(src, dst, kMsgId), status_(status), format_(0)
{
}

GetVideoFormatRespMsg::GetVideoFormatRespMsg(const Exemplar &e) : MsgObj(e, kMsgId) {}

GetVideoFormatRespMsg::~GetVideoFormatRespMsg() = default;

int GetVideoFormatRespMsg::size() const
{
	return 20;
}

int GetVideoFormatRespMsg::InvokeHandler(CommObj *receiver)
{
	return MsgDispatch::Invoke(receiver, *this);
}

MsgQOutStream &GetVideoFormatRespMsg::stream(MsgQOutStream &os)
{
	return os << *this;
}

PipeOutStream &GetVideoFormatRespMsg::stream(PipeOutStream &ps)
{
	return ps << *this;
}

// A response asks for no reply of its own.
MsgObj *GetVideoFormatRespMsg::CreateResponse() const
{
	return nullptr;
}

MsgObj *GetVideoFormatRespMsg::Create(const void *buffer)
{
	msgwire::Header hdr;
	uint16_t fields[2];
	if (!msgwire::decodeQueue(buffer, kMsgId, 2, &hdr, fields))
		return nullptr;

	// fields[0] goes to the constructor as the status, and SetPayload below sets both fields
	// again, format included.
	GetVideoFormatRespMsg *msg =
		new (std::nothrow) GetVideoFormatRespMsg(hdr.srcTid, hdr.dstTid, fields[0]);
	if (!msg)
		return nullptr;
	msg->SetPayload(fields);
	return msg;
}

// The wire order is status then format, and the returned count, 2, is how many entries the
// caller's array receives.
int GetVideoFormatRespMsg::GetPayload(uint16_t *fields) const
{
	fields[0] = status_;
	fields[1] = format_;
	return 2;
}

void GetVideoFormatRespMsg::SetPayload(const uint16_t *fields)
{
	status_ = fields[0];
	format_ = fields[1];
}

MsgQOutStream &operator<<(MsgQOutStream &os, const GetVideoFormatRespMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	os.Write(buf, msgwire::encodeQueue(msg, buf));
	return os;
}

// Unlike the requests, this hands its whole image to the FIFO stream in one Write call, which is
// what AwaitReply reads back.
PipeOutStream &operator<<(PipeOutStream &ps, const GetVideoFormatRespMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	ps.Write(buf, msgwire::encodeImage(msg, buf));
	return ps;
}

zol::zollog &operator<<(zol::zollog &log, const GetVideoFormatRespMsg &msg)
{
	// Printed with the two labels and without the header word.
	return msgwire::print(log, msg, "GetVideoFormatRespMsg", kLabels, false);
}
