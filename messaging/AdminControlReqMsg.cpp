/*
 * Implements the admin control request as five 16-bit fields: control, then arg1 to arg4. Both
 * constructors that take addresses start control at 2 and every argument at 0. Create rebuilds a
 * message from a queue buffer through msgwire::decodeQueue and SetPayload. The two stream
 * overloads write either the 28-byte queue form or the pipe image that msgwire::encodeImage
 * produces, and the log operator prints each field under its label. CreateResponse pairs the
 * request with an AdminControlRespMsg, and InvokeHandler passes it to MsgDispatch.
 */
#include "AdminControlReqMsg.h"

#include <new>

#include "AdminControlRespMsg.h"
#include "MsgDispatch.h"
#include "MsgQOutStream.h"
#include "MsgWire.h"
#include "PipeOutStream.h"

namespace
{

const char *const kLabels[] = {
	"   control = ", "   arg1    = ", "   arg2    = ", "   arg3    = ", "   arg4    = ",
};

/* Fills `buffer` with the queue form; it must hold msgwire::kBufferSize bytes. */
void populate_msgbuff(void *buffer, int length, const AdminControlReqMsg &msg)
{
	// Encodes only when the buffer holds the full msgwire::kBufferSize.
	if (length >= msgwire::kBufferSize)
		msgwire::encodeQueue(msg, (uint8_t *)buffer);
}

} /* namespace */

AdminControlReqMsg::AdminControlReqMsg()
    : MsgObj(0, 0, kMsgId), control_(2), arg1_(0), arg2_(0), arg3_(0), arg4_(0)
{
}

AdminControlReqMsg::AdminControlReqMsg(unsigned long src, unsigned long dst)
    : MsgObj(src, dst, kMsgId), control_(2), arg1_(0), arg2_(0), arg3_(0), arg4_(0)
{
}

AdminControlReqMsg::AdminControlReqMsg(const Exemplar &e) : MsgObj(e, kMsgId) {}

AdminControlReqMsg::~AdminControlReqMsg() = default;

// Fixed length of the queue form: operator<< writes this many bytes of its encoded buffer.
int AdminControlReqMsg::size() const
{
	return 28;
}

int AdminControlReqMsg::InvokeHandler(CommObj *receiver)
{
	return MsgDispatch::Invoke(receiver, *this);
}

MsgQOutStream &AdminControlReqMsg::stream(MsgQOutStream &os)
{
	return os << *this;
}

PipeOutStream &AdminControlReqMsg::stream(PipeOutStream &ps)
{
	return ps << *this;
}

// Uses nothrow new, so a failed allocation gives null rather than throwing.
MsgObj *AdminControlReqMsg::CreateResponse() const
{
	return new (std::nothrow) AdminControlRespMsg();
}

MsgObj *AdminControlReqMsg::Create(const void *buffer)
{
	msgwire::Header hdr;
	uint16_t fields[5];
	// Returns null unless the buffer decodes as kMsgId with exactly five fields. The flags are
	// restored from the header's mtype only after the payload is set.
	if (!msgwire::decodeQueue(buffer, kMsgId, 5, &hdr, fields))
		return nullptr;

	AdminControlReqMsg *msg = new (std::nothrow) AdminControlReqMsg(hdr.srcTid, hdr.dstTid);
	if (!msg)
		return nullptr;
	msg->SetPayload(fields);
	msgwire::restoreFlags(msg, hdr.mtype);
	return msg;
}

// Fills the caller's array in the order control, arg1 to arg4 and returns the count, 5; SetPayload
// reads the same order back.
int AdminControlReqMsg::GetPayload(uint16_t *fields) const
{
	fields[0] = control_;
	fields[1] = arg1_;
	fields[2] = arg2_;
	fields[3] = arg3_;
	fields[4] = arg4_;
	return 5;
}

void AdminControlReqMsg::SetPayload(const uint16_t *fields)
{
	control_ = fields[0];
	arg1_ = fields[1];
	arg2_ = fields[2];
	arg3_ = fields[3];
	arg4_ = fields[4];
}

MsgQOutStream &operator<<(MsgQOutStream &os, const AdminControlReqMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	populate_msgbuff(buf, sizeof(buf), msg);
	os.Write(buf, msg.size());
	return os;
}

PipeOutStream &operator<<(PipeOutStream &ps, const AdminControlReqMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	// The pipe form writes exactly the length that encodeImage reports, not size().
	ps.Write(buf, msgwire::encodeImage(msg, buf));
	return ps;
}

zol::zollog &operator<<(zol::zollog &log, const AdminControlReqMsg &msg)
{
	return msgwire::print(log, msg, "AdminControlReqMsg", kLabels, true);
}
