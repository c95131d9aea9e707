/*
 * Packs a ZolCmd into six 4-byte little-endian words, the code and then p1 to p5 at offsets 0 to
 * 20. Decoding reverses this, and any byte beyond the received length reads as 0.
 */
#include "ZolCmd.h"

namespace
{

void putWord(uint8_t *out, int32_t value)
{
	uint32_t v = (uint32_t)value;
	out[0] = (uint8_t)(v & 0xff);
	out[1] = (uint8_t)((v >> 8) & 0xff);
	out[2] = (uint8_t)((v >> 16) & 0xff);
	out[3] = (uint8_t)((v >> 24) & 0xff);
}

int32_t getWord(const uint8_t *data, size_t length, size_t offset)
{
	// A byte past length stays 0, so a 6-byte datagram gives p1 only its two low bytes and leaves
	// p2 to p5 at 0.
	uint32_t v = 0;
	for (size_t i = 0; i < 4; i++) {
		if (offset + i < length)
			v |= (uint32_t)data[offset + i] << (8 * i);
	}
	return (int32_t)v;
}

} /* namespace */

ZolCmd::ZolCmd(int code, int p1, int p2, int p3, int p4, int p5)
    : code(code), p1(p1), p2(p2), p3(p3), p4(p4), p5(p5)
{
}

void ZolCmd::encode(uint8_t out[kSize]) const
{
	putWord(out, code);
	putWord(out + 4, p1);
	putWord(out + 8, p2);
	putWord(out + 12, p3);
	putWord(out + 16, p4);
	putWord(out + 20, p5);
}

ZolCmd ZolCmd::decode(const uint8_t *data, size_t length)
{
	return ZolCmd(getWord(data, length, 0), getWord(data, length, 4), getWord(data, length, 8),
		      getWord(data, length, 12), getWord(data, length, 16),
		      getWord(data, length, 20));
}
