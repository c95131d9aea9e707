/*
 * Encodes and decodes messages in the two wire forms. Both always go through each class's
 * GetPayload and SetPayload, so one codec serves every class. The queue form puts the
 * byte-reversed header word first and the fields after it in big-endian. The FIFO image keeps
 * everything little-endian. A table of payload field counts per id gives imageSize, and print
 * writes the header and the labelled fields to the log.
 */
#include "MsgWire.h"

#include <string.h>

#include "MsgObj.h"

namespace msgwire
{

namespace
{

/* Payload fields per id from 96 on; -1 where no class has the id. */
constexpr int8_t kFieldCounts[] = {
	2, 1,  -1, -1,	      /* 96..99 */
	1, 1,  0,  6,  4, 1,  /* 100..105 */
	2, 1,  5,  1,  2, 1,  /* 106..111 */
	2, -1, 1,  -1, 4, -1, /* 112..117 */
	0, 2,  1,  1,  5, 1,  /* 118..123 */
};
constexpr uint16_t kFirstId = 96;
// The table has 28 entries, so it covers ids 96 to 123.
constexpr uint16_t kLastId = kFirstId + sizeof(kFieldCounts) - 1;

} /* namespace */

int encodeQueue(const MsgObj &msg, uint8_t *buf)
{
	uint16_t fields[kMaxFields];
	int count = msg.GetPayload(fields);
	int size = msg.size();

	// Zeroing first supplies the padding and the two zero bytes after the id.
	memset(buf, 0, kBufferSize);
	// The reversed header word stored little-endian places the header word's bytes in big-endian
	// order.
	putLe32(buf, typeWord(msg.GetMtype()));
	putBe16(buf + 4, msg.GetMsgType());
	putBe32(buf + 8, (uint32_t)msg.GetSrcTid());
	putBe32(buf + 12, (uint32_t)msg.GetDstTid());
	for (int i = 0; i < count; i++)
		putBe16(buf + kHeaderSize + 2 * i, fields[i]);
	// size() is the text length, without the 4-byte type word.
	return size;
}

int encodeImage(const MsgObj &msg, uint8_t *buf)
{
	uint16_t fields[kMaxFields];
	int count = msg.GetPayload(fields);

	memset(buf, 0, kBufferSize);
	putLe32(buf, msg.GetMtype());
	putLe16(buf + 4, msg.GetMsgType());
	putLe32(buf + 8, (uint32_t)msg.GetSrcTid());
	putLe32(buf + 12, (uint32_t)msg.GetDstTid());
	for (int i = 0; i < count; i++)
		putLe16(buf + kHeaderSize + 2 * i, fields[i]);
	return msg.size();
}

uint16_t queueMsgId(const void *buf)
{
	return getBe16((const uint8_t *)buf + 4);
}

bool decodeQueue(const void *buf, uint16_t msgId, int fieldCount, Header *hdr, uint16_t *fields)
{
	const uint8_t *p = (const uint8_t *)buf;

	if (getBe16(p + 4) != msgId)
		return false;
	// Reversing the bytes again undoes typeWord and recovers the header word.
	hdr->mtype = typeWord(getLe32(p));
	hdr->msgType = msgId;
	hdr->srcTid = getBe32(p + 8);
	hdr->dstTid = getBe32(p + 12);
	for (int i = 0; i < fieldCount; i++)
		fields[i] = getBe16(p + kHeaderSize + 2 * i);
	return true;
}

Header imageHeader(const uint8_t *img)
{
	Header hdr;
	hdr.mtype = getLe32(img);
	hdr.msgType = getLe16(img + 4);
	hdr.srcTid = getLe32(img + 8);
	hdr.dstTid = getLe32(img + 12);
	return hdr;
}

void decodeImage(const uint8_t *img, MsgObj *msg)
{
	uint16_t fields[kMaxFields];
	// GetPayload here only yields the class's field count; its values are overwritten from the
	// image before SetPayload.
	int count = msg->GetPayload(fields);

	msg->SetHeader(getLe32(img), getLe16(img + 4), getLe32(img + 8), getLe32(img + 12));
	for (int i = 0; i < count; i++)
		fields[i] = getLe16(img + kHeaderSize + 2 * i);
	msg->SetPayload(fields);
}

int imageSize(uint16_t msgId)
{
	// Ids outside 96 to 123, and entries marked -1, give 0.
	if (msgId < kFirstId || msgId > kLastId || kFieldCounts[msgId - kFirstId] < 0)
		return 0;
	// 16 header bytes plus 2 per field, rounded up to a multiple of 4. For example, 6 fields give
	// 28, 1 field gives 18 rounded to 20, and 0 fields give 16.
	return (kHeaderSize + 2 * kFieldCounts[msgId - kFirstId] + 3) & ~3;
}

void restoreFlags(MsgObj *msg, uint32_t header)
{
	// Only sets flags; a flag absent from the header word stays as the object already has it.
	if (header & MsgObj::kSyncFlag)
		msg->SetSync();
	if (header & MsgObj::kRemoteFlag)
		msg->SetRemote();
}

zol::zollog &print(zol::zollog &log, const MsgObj &msg, const char *name, const char *const *labels,
		   bool printsMtype)
{
	uint16_t fields[kMaxFields];
	int count = msg.GetPayload(fields);

	log << name << ":" << '\n';
	if (printsMtype)
		log << "   mtype   = 0x" << zol::hex << (unsigned int)msg.GetMtype() << zol::dec
		    << '\n';
	log << "   msgType = " << (unsigned int)msg.GetMsgType() << '\n';
	log << "   srcTid  = " << (unsigned int)msg.GetSrcTid() << '\n';
	log << "   dstTid  = " << (unsigned int)msg.GetDstTid() << '\n';
	log << "   size    = " << (unsigned int)msg.size();
	// labels must hold at least as many entries as GetPayload returns.
	for (int i = 0; i < count; i++)
		log << '\n' << labels[i] << (unsigned int)fields[i];
	return log << zol::endl;
}

} /* namespace msgwire */
