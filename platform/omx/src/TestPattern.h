/*
 * The capture's moving test picture, in limited-range BT.601 YCbCr:
 *   - the upper two thirds: eight vertical 75% colour bars (white, yellow,
 *     cyan, green, magenta, red, blue, black), bar i covering the columns
 *     x with x * 8 / width == i;
 *   - the next sixth: a white square on black that moves 16 pixels to the
 *     right with every frame;
 *   - the last sixth: the frame number in eight decimal digits, white on
 *     black, in a scaled 5x7 font.
 * Region borders fall on multiples of 4 lines.  Chroma is that of the
 * even pixel of each pair and of the upper line of each line pair.
 */
#ifndef ZOL_PLATFORM_TESTPATTERN_H
#define ZOL_PLATFORM_TESTPATTERN_H

#include <stdint.h>

namespace zol::platform
{

class TestPattern
{
public:
	struct Colour {
		uint8_t y;
		uint8_t cb;
		uint8_t cr;
	};

	static const Colour kBars[8];

	/*
	 * Draws frame `number` into NV12 planes.  With field -1 the whole
	 * frame (frameHeight lines); with field 0 or 1 only its top or bottom
	 * field (frameHeight / 2 lines: field line k is frame line 2k + field).
	 */
	static void drawNv12(uint8_t *y, uint8_t *uv, uint32_t width, uint32_t frameHeight,
			     uint32_t stride, uint32_t number, int field);

	/* The colour of frame pixel (x, line). */
	static Colour pixel(uint32_t width, uint32_t frameHeight, uint32_t number, uint32_t x,
			    uint32_t line);

	static uint32_t barsEnd(uint32_t frameHeight) { return (frameHeight * 2 / 3) & ~3u; }
	static uint32_t blockEnd(uint32_t frameHeight) { return (frameHeight * 5 / 6) & ~3u; }

private:
	static void lumaRow(uint8_t *out, uint32_t width, uint32_t frameHeight, uint32_t number,
			    uint32_t line);
	static void chromaRow(uint8_t *out, uint32_t width, uint32_t frameHeight, uint32_t line);
};

} // namespace zol::platform

#endif
