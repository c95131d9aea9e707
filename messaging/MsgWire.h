/*
 * The two wire forms of a message, shared by every message class.
 *
 * Queue form: the bytes a message has in a System V queue on the device, a
 * 32-bit type word (the header word with its bytes reversed, stored
 * little-endian) followed by the text: big-endian id, 2 zero bytes,
 * big-endian source and destination ids and payload fields, zero-padded to
 * size() bytes of text.  The host's msgbuf carries the type word in a long;
 * MsgQOutStream and the receive loop convert.
 *
 * FIFO form: the reply image, the same fields little-endian from the header
 * word on, size() bytes.
 */
#ifndef MSG_WIRE_H
#define MSG_WIRE_H

#include <stdint.h>

#include "zollog.h"

class MsgObj;

namespace msgwire
{

/* The writers' buffer: the type word and the longest text fit. */
constexpr int kBufferSize = 64;
constexpr int kTypeWordSize = 4;
constexpr int kHeaderSize = 16;
constexpr int kMaxFields = 6;

inline void putBe16(uint8_t *p, uint16_t v)
{
	p[0] = v >> 8;
	p[1] = v;
}

inline void putBe32(uint8_t *p, uint32_t v)
{
	p[0] = v >> 24;
	p[1] = v >> 16;
	p[2] = v >> 8;
	p[3] = v;
}

inline void putLe16(uint8_t *p, uint16_t v)
{
	p[0] = v;
	p[1] = v >> 8;
}

inline void putLe32(uint8_t *p, uint32_t v)
{
	p[0] = v;
	p[1] = v >> 8;
	p[2] = v >> 16;
	p[3] = v >> 24;
}

inline uint16_t getBe16(const uint8_t *p)
{
	return (uint16_t)(p[0] << 8 | p[1]);
}

inline uint32_t getBe32(const uint8_t *p)
{
	return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

inline uint16_t getLe16(const uint8_t *p)
{
	return (uint16_t)(p[0] | p[1] << 8);
}

inline uint32_t getLe32(const uint8_t *p)
{
	return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

/* The queue's type word of a header word: its four bytes reversed. */
inline uint32_t typeWord(uint32_t header)
{
	return __builtin_bswap32(header);
}

/*
 * Fills `buf` (kBufferSize bytes) with the queue form; returns the text
 * length, size().  The text starts at buf + kTypeWordSize.
 */
int encodeQueue(const MsgObj &msg, uint8_t *buf);

/* Fills `buf` (kBufferSize bytes) with the FIFO image; returns size(). */
int encodeImage(const MsgObj &msg, uint8_t *buf);

/* Header fields as read back from either form. */
struct Header {
	/* The header word: a queue form's type word with its bytes reversed. */
	uint32_t mtype;
	uint16_t msgType;
	uint32_t srcTid;
	uint32_t dstTid;
};

/*
 * Reads the header and `fieldCount` payload fields of a queue form; false
 * when its id is not `msgId`.
 */
bool decodeQueue(const void *buf, uint16_t msgId, int fieldCount, Header *hdr, uint16_t *fields);

/* The id of a queue form. */
uint16_t queueMsgId(const void *buf);

/* Reads the header and the payload fields of a FIFO image into `msg`. */
void decodeImage(const uint8_t *img, MsgObj *msg);

/* Header fields of a FIFO image. */
Header imageHeader(const uint8_t *img);

/* size() of the class with id `msgId`, or 0 when there is none. */
int imageSize(uint16_t msgId);

/* Sets on `msg` the sync and remote flags found in a received header word. */
void restoreFlags(MsgObj *msg, uint32_t header);

/*
 * The printer: `name` and ":", the header word when `printsMtype`, the
 * header fields and size, then one line per payload field with its label.
 */
zol::zollog &print(zol::zollog &log, const MsgObj &msg, const char *name, const char *const *labels,
		   bool printsMtype);

} /* namespace msgwire */

#endif
