/*
 * Implements the reply message with six 16-bit payload fields: a status, then horizontal,
 * vertical, qualifier, hertz and sdp_std. Create builds a new object from a queue form through
 * msgwire::decodeQueue and SetPayload. The stream operators serialize through GetPayload, into
 * either the queue form or the FIFO image. InvokeHandler passes the object to whatever handler
 * MsgDispatch has bound to its id. GetPayload and SetPayload must keep the same field order,
 * because the codecs and the printer index fields and kLabels by position.
 */
#include "GetVideoResolutionRespMsg.h"

#include <new>

#include "MsgDispatch.h"
#include "MsgQOutStream.h"
#include "MsgWire.h"
#include "PipeOutStream.h"

namespace
{

// One label per payload field, in GetPayload's order; msgwire::print indexes this array by field
// position, so it needs all six entries.
const char *const kLabels[] = {
	"   status  = ",    "   horizontal = ", "   vertical   = ",
	"   qualifier  = ", "   hertz      = ", "   sdp_std    = ",
};

} /* namespace */

// Zero source and destination ids, status 0xFFFF and zero in every other field.
GetVideoResolutionRespMsg::GetVideoResolutionRespMsg()
    : MsgObj(0, 0, kMsgId), status_(0xFFFF), horizontal_(0), vertical_(0), qualifier_(0), hertz_(0),
      sdp_std_(0)
{
}

GetVideoResolutionRespMsg::GetVideoResolutionRespMsg(unsigned long src, unsigned long dst,
						     unsigned short status)
    : MsgObj(src, dst, kMsgId), status_(status), horizontal_(0), vertical_(0), qualifier_(0),
      hertz_(0), sdp_std_(0)
{
}

// Prototype constructor: it registers this object in MsgObj's id map for MsgObj::Make and does not
// set the payload fields.
GetVideoResolutionRespMsg::GetVideoResolutionRespMsg(const Exemplar &e) : MsgObj(e, kMsgId) {}

GetVideoResolutionRespMsg::~GetVideoResolutionRespMsg() = default;

int GetVideoResolutionRespMsg::size() const
{
	// Text length of the queue form: 16 header bytes plus 6 two-byte fields is 28, already a
	// multiple of 4.
	return 28;
}

int GetVideoResolutionRespMsg::InvokeHandler(CommObj *receiver)
{
	return MsgDispatch::Invoke(receiver, *this);
}

MsgQOutStream &GetVideoResolutionRespMsg::stream(MsgQOutStream &os)
{
	return os << *this;
}

PipeOutStream &GetVideoResolutionRespMsg::stream(PipeOutStream &ps)
{
	return ps << *this;
}

MsgObj *GetVideoResolutionRespMsg::CreateResponse() const
{
	return nullptr;
}

// Gives null when the buffer's id is not kMsgId or allocation fails. The flags in hdr.mtype are
// not applied, so the object keeps the header word its constructor builds.
MsgObj *GetVideoResolutionRespMsg::Create(const void *buffer)
{
	msgwire::Header hdr;
	uint16_t fields[6];
	if (!msgwire::decodeQueue(buffer, kMsgId, 6, &hdr, fields))
		return nullptr;

	GetVideoResolutionRespMsg *msg =
		new (std::nothrow) GetVideoResolutionRespMsg(hdr.srcTid, hdr.dstTid, fields[0]);
	if (!msg)
		return nullptr;
	msg->SetPayload(fields);
	return msg;
}

int GetVideoResolutionRespMsg::GetPayload(uint16_t *fields) const
{
	fields[0] = status_;
	fields[1] = horizontal_;
	fields[2] = vertical_;
	fields[3] = qualifier_;
	fields[4] = hertz_;
	fields[5] = sdp_std_;
	return 6;
}

void GetVideoResolutionRespMsg::SetPayload(const uint16_t *fields)
{
	status_ = fields[0];
	horizontal_ = fields[1];
	vertical_ = fields[2];
	qualifier_ = fields[3];
	hertz_ = fields[4];
	sdp_std_ = fields[5];
}

MsgQOutStream &operator<<(MsgQOutStream &os, const GetVideoResolutionRespMsg &msg)
{
	// encodeQueue zeroes and fills all kBufferSize bytes and returns 28, the text length that
	// Write sends after the 4-byte type word.
	uint8_t buf[msgwire::kBufferSize];
	os.Write(buf, msgwire::encodeQueue(msg, buf));
	return os;
}

PipeOutStream &operator<<(PipeOutStream &ps, const GetVideoResolutionRespMsg &msg)
{
	uint8_t buf[msgwire::kBufferSize];
	// The FIFO image is little-endian throughout and also size() bytes long.
	ps.Write(buf, msgwire::encodeImage(msg, buf));
	return ps;
}

zol::zollog &operator<<(zol::zollog &log, const GetVideoResolutionRespMsg &msg)
{
	// false: the header word is left out of the printout.
	return msgwire::print(log, msg, "GetVideoResolutionRespMsg", kLabels, false);
}
