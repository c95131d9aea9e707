/*
 * Renders the moving test picture row by row, straight into NV12 planes. Region borders come from
 * barsEnd and blockEnd. The block position and the counter layout are derived from the frame
 * height and frame number, and `pixel` recomputes the same layout for one point so the result can
 * be checked against drawn frames. `drawNv12` draws whole frames or single fields by mapping each
 * output line to a frame line. It draws the bars once and copies them to the other bar lines.
 */
#include "TestPattern.h"

#include <algorithm>
#include <string.h>

namespace zol::platform
{

namespace
{

constexpr uint8_t kBlack = 16;
constexpr uint8_t kWhite = 235;
constexpr uint8_t kNeutral = 128;
constexpr uint32_t kDigits = 8;
constexpr uint32_t kBlockStep = 16;

/* Rows of the 5x7 glyphs, bit 4 the leftmost column. */
const uint8_t kFont[10][7] = {
	{ 0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E }, { 0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E },
	{ 0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F }, { 0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E },
	{ 0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02 }, { 0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E },
	{ 0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E }, { 0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08 },
	{ 0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E }, { 0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C },
};

struct Block {
	uint32_t x;
	uint32_t side;
};

Block block(uint32_t width, uint32_t frameHeight, uint32_t number)
{
	// The square's side is the block region's height, capped at the width. At 1080 lines barsEnd
	// is 720 and blockEnd is 900, so the side is 180.
	uint32_t side = std::min(
		TestPattern::blockEnd(frameHeight) - TestPattern::barsEnd(frameHeight), width);
	uint32_t travel = width - side + 1;
	// The 64-bit product keeps large frame numbers from overflowing. At width 1920, travel is 1741
	// and frame 200 gives 3200 % 1741 = 1459, which is rounded down to 1458. The even x keeps the
	// square's left edge on a chroma pair.
	uint32_t x = static_cast<uint32_t>((static_cast<uint64_t>(number) * kBlockStep) % travel);
	return { x & ~1u, side };
}

struct Counter {
	uint32_t scale;
	uint32_t top;
	uint32_t left;
};

Counter counter(uint32_t frameHeight)
{
	// At 1080 lines the region is 180, so the scale is 18. Seven scaled rows take 126 lines, which
	// puts the top at 900 + 27 = 927 and the left margin at 36.
	uint32_t region = frameHeight - TestPattern::blockEnd(frameHeight);
	uint32_t scale = std::max(1u, region / 10);
	uint32_t top = TestPattern::blockEnd(frameHeight) +
		       (region > 7 * scale ? (region - 7 * scale) / 2 : 0);
	return { scale, top, 2 * scale };
}

/* The glyph bit under (x, line), inside the counter region. */
bool counterInk(uint32_t frameHeight, uint32_t number, uint32_t x, uint32_t line)
{
	Counter c = counter(frameHeight);
	if (line < c.top || x < c.left)
		return false;
	uint32_t row = (line - c.top) / c.scale;
	// Each digit cell is 6 scaled columns wide, 5 of glyph and 1 of gap, so eight digits at scale
	// 18 span 864 pixels after the margin.
	uint32_t cell = (x - c.left) / (6 * c.scale);
	uint32_t col = ((x - c.left) % (6 * c.scale)) / c.scale;
	if (row >= 7 || cell >= kDigits || col >= 5)
		return false;
	// Only the low eight decimal digits are shown, so the counter wraps. Cell 0 is the most
	// significant digit, reached by dividing by 10 once for each cell to its right.
	uint32_t value = number % 100000000u;
	for (uint32_t i = kDigits - 1; i > cell; i--)
		value /= 10;
	return kFont[value % 10][row] & (0x10 >> col);
}

} // namespace

const TestPattern::Colour TestPattern::kBars[8] = {
	{ 180, 128, 128 }, { 162, 44, 142 }, { 131, 156, 44 }, { 112, 72, 58 },
	{ 84, 184, 198 },  { 65, 100, 212 }, { 35, 212, 114 }, { 16, 128, 128 },
};

TestPattern::Colour TestPattern::pixel(uint32_t width, uint32_t frameHeight, uint32_t number,
				       uint32_t x, uint32_t line)
{
	// Bar index is x * 8 / width, capped at 7, matching the ranges lumaRow fills.
	if (line < barsEnd(frameHeight))
		return kBars[std::min<uint64_t>(7, static_cast<uint64_t>(x) * 8 / width)];
	if (line < blockEnd(frameHeight)) {
		Block b = block(width, frameHeight, number);
		bool in = x >= b.x && x < b.x + b.side;
		return { in ? kWhite : kBlack, kNeutral, kNeutral };
	}
	return { counterInk(frameHeight, number, x, line) ? kWhite : kBlack, kNeutral, kNeutral };
}

void TestPattern::lumaRow(uint8_t *out, uint32_t width, uint32_t frameHeight, uint32_t number,
			  uint32_t line)
{
	if (line < barsEnd(frameHeight)) {
		for (uint32_t i = 0; i < 8; i++) {
			// Bar i starts at ceil(i * width / 8), the first x with x * 8 / width == i. At width
			// 10, bar 1 covers only x = 2.
			uint32_t from = (i * width + 7) / 8;
			uint32_t to = ((i + 1) * width + 7) / 8;
			memset(out + from, kBars[i].y, to - from);
		}
		return;
	}
	memset(out, kBlack, width);
	if (line < blockEnd(frameHeight)) {
		Block b = block(width, frameHeight, number);
		// b.x is at most width - side, so the fill stays inside the row.
		memset(out + b.x, kWhite, b.side);
		return;
	}
	Counter c = counter(frameHeight);
	if (line < c.top || (line - c.top) / c.scale >= 7)
		return;
	uint32_t glyphRow = (line - c.top) / c.scale;
	uint32_t value = number % 100000000u;
	// Digits are produced from the least significant end, filling cells 7 down to 0. Glyph columns
	// that fall past the width are clipped.
	for (uint32_t cell = kDigits; cell-- > 0; value /= 10) {
		uint8_t bits = kFont[value % 10][glyphRow];
		for (uint32_t col = 0; col < 5; col++) {
			uint32_t from = c.left + (6 * cell + col) * c.scale;
			if ((bits & (0x10 >> col)) && from < width)
				memset(out + from, kWhite, std::min(c.scale, width - from));
		}
	}
}

void TestPattern::chromaRow(uint8_t *out, uint32_t width, uint32_t frameHeight, uint32_t line)
{
	if (line >= barsEnd(frameHeight)) {
		// Outside the bars the chroma is neutral. With an odd width the last pixel has no pair and
		// is not written.
		memset(out, kNeutral, width & ~1u);
		return;
	}
	// Each Cb/Cr pair takes the bar of its even pixel.
	for (uint32_t x = 0; x + 1 < width; x += 2) {
		const Colour &c =
			kBars[std::min<uint64_t>(7, static_cast<uint64_t>(x) * 8 / width)];
		out[x] = c.cb;
		out[x + 1] = c.cr;
	}
}

void TestPattern::drawNv12(uint8_t *y, uint8_t *uv, uint32_t width, uint32_t frameHeight,
			   uint32_t stride, uint32_t number, int field)
{
	uint32_t lines = field < 0 ? frameHeight : frameHeight / 2;
	auto frameLine = [field](uint32_t k) { return field < 0 ? k : 2 * k + field; };
	/* The bars are the same on every line: drawn once, then copied. */
	const uint8_t *barsLuma = nullptr;
	const uint8_t *barsChroma = nullptr;
	for (uint32_t k = 0; k < lines; k++) {
		uint8_t *row = y + static_cast<size_t>(k) * stride;
		uint32_t line = frameLine(k);
		// Copies the first bar row drawn in this call; every bar line is the same, so the copy
		// matches what lumaRow would draw.
		if (line < barsEnd(frameHeight) && barsLuma) {
			memcpy(row, barsLuma, width);
			continue;
		}
		lumaRow(row, width, frameHeight, number, line);
		if (line < barsEnd(frameHeight))
			barsLuma = row;
	}
	for (uint32_t j = 0; j < lines / 2; j++) {
		// The chroma plane uses the same stride as luma, and there is one chroma row for every two
		// output lines.
		uint8_t *row = uv + static_cast<size_t>(j) * stride;
		// Chroma row j takes the upper line of its output line pair, mapped to frame coordinates
		// when drawing a field.
		uint32_t line = frameLine(2 * j);
		if (line < barsEnd(frameHeight) && barsChroma) {
			memcpy(row, barsChroma, width & ~1u);
			continue;
		}
		chromaRow(row, width, frameHeight, line);
		if (line < barsEnd(frameHeight))
			barsChroma = row;
	}
}

} // namespace zol::platform
