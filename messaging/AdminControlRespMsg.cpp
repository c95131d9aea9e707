#include "AdminControlRespMsg.h"

#include <new>
#include <stdio.h>

#include "MsgDispatch.h"
#include "MsgQOutStream.h"
#include "MsgWire.h"
#include "PipeOutStream.h"

namespace
{

const char *const kLabels[] = {
	"   status  = ",
};

/* Fills `buffer` with the queue form; it must hold msgwire::kBufferSize bytes. */
void populate_msgbuff(void *buffer, int length, const AdminControlRespMsg &msg)
{
	if (length >= msgwire::kBufferSize)
		msgwire::encodeQueue(msg, (uint8_t *)buffer);
}

} /* namespace */

AdminControlRespMsg::AdminControlRespMsg() : MsgObj(0, 0, kMsgId), status_(3) {}

AdminControlRespMsg::AdminControlRespMsg(unsigned long src, unsigned long dst)
    : MsgObj(src, dst, kMsgId), status_(0xFFFF)
{
}

AdminControlRespMsg::AdminControlRespMsg(const Exemplar &e) : MsgObj(e, kMsgId) {}

AdminControlRespMsg::~AdminControlRespMsg() = default;

int AdminControlRespMsg::size() const
{
	return 20;
}

int AdminControlRespMsg::InvokeHandler(CommObj *receiver)
{
	return MsgDispatch::Invoke(receiver, *this);
}

MsgQOutStream &AdminControlRespMsg::stream(MsgQOutStream &os)
{
	return os << *this;
}

PipeOutStream &AdminControlRespMsg::stream(PipeOutStream &ps)
{
	return ps << *this;
}

MsgObj *AdminControlRespMsg::CreateResponse() const
{
	return nullptr;
}

MsgObj *AdminControlRespMsg::Create(const void *buffer)
{
	fprintf(stderr, "AdminControlReqMsg::Create(): msgtype=%u\n", msgwire::queueMsgId(buffer));
	fflush(stderr);

	msgwire::Header hdr;
	uint16_t fields[1];
	if (!msgwire::decodeQueue(buffer, kMsgId, 1, &hdr, fields))
		return nullptr;

	AdminControlRespMsg *msg = new (std::nothrow) AdminControlRespMsg(hdr.srcTid, hdr.dstTid);
	if (!msg)
		return nullptr;
	msg->SetPayload(fields);

	fprintf(stderr, "TIB_ADMIN_CNTRL_RESP_MSG_ID:status = %u\n", msg->GetStatus());
	fflush(stderr);
	return msg;
}

int AdminControlRespMsg::GetPayload(uint16_t *fields) const
{
	fields[0] = status_;
	return 1;
}

void AdminControlRespMsg::SetPayload(const uint16_t *fields)
{
	status_ = fields[0];
}

MsgQOutStream &operator<<(MsgQOutStream &os, const AdminControlRespMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	populate_msgbuff(buf, sizeof(buf), msg);
	os.Write(buf, msg.size());
	return os;
}

PipeOutStream &operator<<(PipeOutStream &ps, const AdminControlRespMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	ps.Write(buf, msgwire::encodeImage(msg, buf));
	return ps;
}

zol::zollog &operator<<(zol::zollog &log, const AdminControlRespMsg &msg)
{
	return msgwire::print(log, msg, "AdminControlRespMsg", kLabels, true);
}
