/*
 * Reads and writes uncompressed 24-bit BMP files, keeping the picture in memory as top-down RGB
 * rows without padding. read checks both headers and rejects any size beyond the bound before
 * allocating. It then skips to the pixel data and turns each stored BGR row, bottom-up or
 * top-down, into an RGB row. write emits the two headers and then the rows bottom-up as BGR, each
 * padded to four bytes. Any failure in read leaves the picture empty.
 */
#include "bmp_file.h"

#include <new>

namespace
{

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
/*
 * The pixels start after the headers; other writers put the largest
 * information header (124 bytes) and a colour table there, never more than
 * a few KiB.  Further is no picture, only a stream to be read for nothing.
 */
constexpr uint32_t kMaxDataOffset = 65536;

uint32_t get16(const uint8_t *p)
{
	return p[0] | static_cast<uint32_t>(p[1]) << 8;
}

uint32_t get32(const uint8_t *p)
{
	// Joins two little-endian halves: the bytes 01 02 03 04 give 0x04030201.
	return get16(p) | get16(p + 2) << 16;
}

void put16(uint8_t *p, uint32_t v)
{
	p[0] = static_cast<uint8_t>(v);
	p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t *p, uint32_t v)
{
	put16(p, v);
	put16(p + 2, v >> 16);
}

// Reads and discards in 256-byte pieces rather than seeking, and returns false when the file ends
// before all bytes are passed.
bool skip(FILE *in, uint32_t bytes)
{
	uint8_t scratch[256];
	while (bytes) {
		size_t n = bytes < sizeof(scratch) ? bytes : sizeof(scratch);
		if (fread(scratch, 1, n, in) != n)
			return false;
		bytes -= static_cast<uint32_t>(n);
	}
	return true;
}

/* One stored row, the longest the bound allows. */
constexpr size_t kMaxStored = (BmpFile::kMaxSide * 3 + 3) & ~3u;

} // namespace

void BmpFile::clear()
{
	width_ = height_ = 0;
	rgb_.reset();
}

// Clearing first means a failed allocation leaves no picture behind.
bool BmpFile::allocate(uint64_t width, uint64_t height)
{
	clear();
	if (!fits(width, height))
		return false;
	/* At most 48 MiB: a size_t of the board holds it. */
	rgb_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(width * 3 * height)]);
	if (!rgb_)
		return false;
	width_ = static_cast<uint32_t>(width);
	height_ = static_cast<uint32_t>(height);
	return true;
}

bool BmpFile::read(FILE *in)
{
	clear();

	uint8_t head[kFileHeaderSize + kInfoHeaderSize];
	if (fread(head, 1, sizeof(head), in) != sizeof(head))
		return false;
	const uint8_t *info = head + kFileHeaderSize;
	const uint32_t dataOffset = get32(head + 10);
	const uint32_t infoSize = get32(info);
	// Width and height are signed 32-bit fields; a negative height marks rows stored from the top
	// down.
	const int64_t w = static_cast<int32_t>(get32(info + 4));
	const int64_t h = static_cast<int32_t>(get32(info + 8));
	// Only an information header of at least 40 bytes, one plane, 24 bits per pixel and
	// compression 0 are accepted.
	if (head[0] != 'B' || head[1] != 'M' || infoSize < kInfoHeaderSize ||
	    get16(info + 12) != 1 || get16(info + 14) != 24 || get32(info + 16) != 0)
		return false;
	const bool topDown = h < 0;
	const int64_t rows = topDown ? -h : h;
	if (w < 1 || rows < 1 || !fits(static_cast<uint64_t>(w), static_cast<uint64_t>(rows)))
		return false;
	// The pixel offset must lie past the 54 header bytes already read and within kMaxDataOffset;
	// any larger information header or colour table in between is skipped.
	if (dataOffset < sizeof(head) || dataOffset > kMaxDataOffset ||
	    !skip(in, dataOffset - static_cast<uint32_t>(sizeof(head))))
		return false;

	// Width 5 gives 15 bytes of pixels and 16 stored; buf is sized for the widest row the bound
	// allows, so any accepted width fits.
	const size_t stored = static_cast<size_t>(rowBytes(static_cast<uint64_t>(w)));
	uint8_t buf[kMaxStored];
	if (!allocate(static_cast<uint64_t>(w), static_cast<uint64_t>(rows)))
		return false;
	const size_t line = lineBytes();
	for (uint32_t r = 0; r < height_; r++) {
		if (fread(buf, 1, stored, in) != stored) {
			clear();
			return false;
		}
		// In a bottom-up file the first stored row is the last picture row: r = 0 goes to row
		// height_ - 1.
		uint8_t *dst = row(topDown ? r : height_ - 1 - r);
		// Swaps each BGR triple to RGB; the padding at the end of buf is never copied.
		for (size_t x = 0; x < line; x += 3) {
			dst[x] = buf[x + 2];
			dst[x + 1] = buf[x + 1];
			dst[x + 2] = buf[x];
		}
	}
	return true;
}

bool BmpFile::write(FILE *out) const
{
	if (!rgb_)
		return false;
	/* Within the bound: at most 12 KiB a row, 48 MiB in all. */
	const uint32_t stored = static_cast<uint32_t>(rowBytes(width_));
	// At most 12288 bytes times 4096 rows, about 48 MiB, which fits a uint32_t.
	const uint32_t imageSize = stored * height_;
	uint8_t head[kFileHeaderSize + kInfoHeaderSize] = {};
	uint8_t *info = head + kFileHeaderSize;

	head[0] = 'B';
	head[1] = 'M';
	put32(head + 2, kFileHeaderSize + kInfoHeaderSize + imageSize);
	put32(head + 10, kFileHeaderSize + kInfoHeaderSize);
	put32(info, kInfoHeaderSize);
	put32(info + 4, width_);
	put32(info + 8, height_);
	put16(info + 12, 1);
	put16(info + 14, 24);
	// Compression at info + 16 and the resolution and colour fields stay zero from the
	// initializer.
	put32(info + 20, imageSize);
	if (fwrite(head, 1, sizeof(head), out) != sizeof(head))
		return false;

	const size_t line = lineBytes();
	// Zeroed once, so the padding bytes of every written row are zero; the loop overwrites only
	// the first line bytes.
	uint8_t buf[kMaxStored] = {};
	// Counts from height_ - 1 down to 0 without unsigned wrap, so the bottom row is written first.
	for (uint32_t r = height_; r-- > 0;) {
		const uint8_t *src = row(r);
		for (size_t x = 0; x < line; x += 3) {
			buf[x] = src[x + 2];
			buf[x + 1] = src[x + 1];
			buf[x + 2] = src[x];
		}
		if (fwrite(buf, 1, stored, out) != stored)
			return false;
	}
	return true;
}
