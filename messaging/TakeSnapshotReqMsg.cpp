/*
 * Implements the snapshot request, with slot and scale fields that are both 0 by default. Its
 * queue writer encodes through msgwire, its pipe writer only logs, and Create rebuilds an instance
 * from a queue buffer before restoring the header flags. CreateResponse returns a new default
 * TakeSnapshotRespMsg owned by the caller. The printer includes the mtype line, so the flag bits
 * show in the log.
 */
#include "TakeSnapshotReqMsg.h"

#include <new>

#include "MsgDispatch.h"
#include "MsgQOutStream.h"
#include "MsgWire.h"
#include "PipeOutStream.h"
#include "TakeSnapshotRespMsg.h"

namespace
{

const char *const kLabels[] = {
	"   slot    = ",
	"   scale   = ",
};

} /* namespace */

TakeSnapshotReqMsg::TakeSnapshotReqMsg() : MsgObj(0, 0, kMsgId), slot_(0), scale_(0) {}

TakeSnapshotReqMsg::TakeSnapshotReqMsg(unsigned long src, unsigned long dst)
    : MsgObj(src, dst, kMsgId), slot_(0), scale_(0)
{
}

TakeSnapshotReqMsg::TakeSnapshotReqMsg(const Exemplar &e) : MsgObj(e, kMsgId) {}

TakeSnapshotReqMsg::~TakeSnapshotReqMsg() = default;

int TakeSnapshotReqMsg::size() const
{
	return 20;
}

int TakeSnapshotReqMsg::InvokeHandler(CommObj *receiver)
{
	return MsgDispatch::Invoke(receiver, *this);
}

MsgQOutStream &TakeSnapshotReqMsg::stream(MsgQOutStream &os)
{
	return os << *this;
}

PipeOutStream &TakeSnapshotReqMsg::stream(PipeOutStream &ps)
{
	return ps << *this;
}

MsgObj *TakeSnapshotReqMsg::CreateResponse() const
{
	return new (std::nothrow) TakeSnapshotRespMsg();
}

MsgObj *TakeSnapshotReqMsg::Create(const void *buffer)
{
	msgwire::Header hdr;
	uint16_t fields[2];
	if (!msgwire::decodeQueue(buffer, kMsgId, 2, &hdr, fields))
		return nullptr;

	TakeSnapshotReqMsg *msg = new (std::nothrow) TakeSnapshotReqMsg(hdr.srcTid, hdr.dstTid);
	if (!msg)
		return nullptr;
	msg->SetPayload(fields);
	// After the restore, a request sent with SetSync reads back as sync.
	msgwire::restoreFlags(msg, hdr.mtype);
	return msg;
}

int TakeSnapshotReqMsg::GetPayload(uint16_t *fields) const
{
	fields[0] = slot_;
	fields[1] = scale_;
	return 2;
}

void TakeSnapshotReqMsg::SetPayload(const uint16_t *fields)
{
	slot_ = fields[0];
	scale_ = fields[1];
}

MsgQOutStream &operator<<(MsgQOutStream &os, const TakeSnapshotReqMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	os.Write(buf, msgwire::encodeQueue(msg, buf));
	return os;
}

PipeOutStream &operator<<(PipeOutStream &ps, const TakeSnapshotReqMsg &)
{
	// This log line is all the pipe writer does; the pipe stays empty.
	zol::log << "operator<<(PipeOutStream& pipeos, const TakeSnapshotReqMsg& msg) - TBD"
		 << zol::endl;
	return ps;
}

zol::zollog &operator<<(zol::zollog &log, const TakeSnapshotReqMsg &msg)
{
	// true adds the mtype line. For example, source 0 and id 110 with sync set print as 0x6e8000:
	// 110 shifted left by 16 gives 0x6e0000, and the sync bit adds 0x8000.
	return msgwire::print(log, msg, "TakeSnapshotReqMsg", kLabels, true);
}
