#include "SetLedsRespMsg.h"

#include <new>

#include "MsgQOutStream.h"
#include "MsgWire.h"
#include "PipeOutStream.h"

namespace
{

const char *const kLabels[] = {
	"   status  = ",
};

} /* namespace */

SetLedsRespMsg::SetLedsRespMsg() : MsgObj(0, 0, kMsgId), status_(0xFFFF) {}

SetLedsRespMsg::SetLedsRespMsg(unsigned long src, unsigned long dst, unsigned short status)
    : MsgObj(src, dst, kMsgId), status_(status)
{
}

SetLedsRespMsg::SetLedsRespMsg(const Exemplar &e) : MsgObj(e, kMsgId) {}

SetLedsRespMsg::~SetLedsRespMsg() = default;

int SetLedsRespMsg::size() const
{
	return 20;
}

int SetLedsRespMsg::InvokeHandler(CommObj *receiver)
{
	if (receiver)
		zol::log << "SetLedsRespMsg::InvokeHandler() - TBD" << zol::endl;
	return 0;
}

MsgQOutStream &SetLedsRespMsg::stream(MsgQOutStream &os)
{
	return os << *this;
}

PipeOutStream &SetLedsRespMsg::stream(PipeOutStream &ps)
{
	return ps << *this;
}

MsgObj *SetLedsRespMsg::CreateResponse() const
{
	return nullptr;
}

MsgObj *SetLedsRespMsg::Create(const void *buffer)
{
	msgwire::Header hdr;
	uint16_t fields[1];
	if (!msgwire::decodeQueue(buffer, kMsgId, 1, &hdr, fields))
		return nullptr;

	SetLedsRespMsg *msg = new (std::nothrow) SetLedsRespMsg(hdr.srcTid, hdr.dstTid, fields[0]);
	if (!msg)
		return nullptr;
	msg->SetPayload(fields);
	return msg;
}

int SetLedsRespMsg::GetPayload(uint16_t *fields) const
{
	fields[0] = status_;
	return 1;
}

void SetLedsRespMsg::SetPayload(const uint16_t *fields)
{
	status_ = fields[0];
}

MsgQOutStream &operator<<(MsgQOutStream &os, const SetLedsRespMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	os.Write(buf, msgwire::encodeQueue(msg, buf));
	return os;
}

PipeOutStream &operator<<(PipeOutStream &ps, const SetLedsRespMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	ps.Write(buf, msgwire::encodeImage(msg, buf));
	return ps;
}

zol::zollog &operator<<(zol::zollog &log, const SetLedsRespMsg &msg)
{
	return msgwire::print(log, msg, "SetLedsRespMsg", kLabels, false);
}
