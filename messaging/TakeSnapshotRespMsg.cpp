#include "TakeSnapshotRespMsg.h"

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

} /* namespace */

TakeSnapshotRespMsg::TakeSnapshotRespMsg() : MsgObj(0, 0, kMsgId), status_(0xFFFF) {}

TakeSnapshotRespMsg::TakeSnapshotRespMsg(unsigned long src, unsigned long dst)
    : MsgObj(src, dst, kMsgId), status_(0xFFFF)
{
}

TakeSnapshotRespMsg::TakeSnapshotRespMsg(const Exemplar &e) : MsgObj(e, kMsgId) {}

TakeSnapshotRespMsg::~TakeSnapshotRespMsg() = default;

int TakeSnapshotRespMsg::size() const
{
	return 20;
}

int TakeSnapshotRespMsg::InvokeHandler(CommObj *receiver)
{
	return MsgDispatch::Invoke(receiver, *this);
}

MsgQOutStream &TakeSnapshotRespMsg::stream(MsgQOutStream &os)
{
	return os << *this;
}

PipeOutStream &TakeSnapshotRespMsg::stream(PipeOutStream &ps)
{
	return ps << *this;
}

MsgObj *TakeSnapshotRespMsg::CreateResponse() const
{
	return nullptr;
}

MsgObj *TakeSnapshotRespMsg::Create(const void *buffer)
{
	fprintf(stderr, "TakeSnapshotReqMsg::Create(): msgtype=%u\n", msgwire::queueMsgId(buffer));
	fflush(stderr);

	msgwire::Header hdr;
	uint16_t fields[1];
	if (!msgwire::decodeQueue(buffer, kMsgId, 1, &hdr, fields))
		return nullptr;

	TakeSnapshotRespMsg *msg = new (std::nothrow) TakeSnapshotRespMsg(hdr.srcTid, hdr.dstTid);
	if (!msg)
		return nullptr;
	msg->SetPayload(fields);
	return msg;
}

int TakeSnapshotRespMsg::GetPayload(uint16_t *fields) const
{
	fields[0] = status_;
	return 1;
}

void TakeSnapshotRespMsg::SetPayload(const uint16_t *fields)
{
	status_ = fields[0];
}

MsgQOutStream &operator<<(MsgQOutStream &os, const TakeSnapshotRespMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	os.Write(buf, msgwire::encodeQueue(msg, buf));
	return os;
}

PipeOutStream &operator<<(PipeOutStream &ps, const TakeSnapshotRespMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	ps.Write(buf, msgwire::encodeImage(msg, buf));
	return ps;
}

zol::zollog &operator<<(zol::zollog &log, const TakeSnapshotRespMsg &msg)
{
	return msgwire::print(log, msg, "TakeSnapshotRespMsg", kLabels, true);
}
