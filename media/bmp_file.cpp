#include "bmp_file.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
/* The largest side of a JPEG picture. */
constexpr int64_t kMaxSide = 65500;

uint32_t get16(const uint8_t *p)
{
	return p[0] | static_cast<uint32_t>(p[1]) << 8;
}

uint32_t get32(const uint8_t *p)
{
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

} // namespace

bool BmpFile::read(FILE *in)
{
	width = height = 0;
	rgb.clear();

	uint8_t head[kFileHeaderSize + kInfoHeaderSize];
	if (fread(head, 1, sizeof(head), in) != sizeof(head))
		return false;
	const uint8_t *info = head + kFileHeaderSize;
	const uint32_t dataOffset = get32(head + 10);
	const uint32_t infoSize = get32(info);
	const int64_t w = static_cast<int32_t>(get32(info + 4));
	const int64_t h = static_cast<int32_t>(get32(info + 8));
	if (head[0] != 'B' || head[1] != 'M' || infoSize < kInfoHeaderSize ||
	    get16(info + 12) != 1 || get16(info + 14) != 24 || get32(info + 16) != 0)
		return false;
	const bool topDown = h < 0;
	const int64_t rows = topDown ? -h : h;
	if (w < 1 || w > kMaxSide || rows < 1 || rows > kMaxSide)
		return false;
	if (dataOffset < sizeof(head) || !skip(in, dataOffset - sizeof(head)))
		return false;

	const uint32_t stored = rowBytes(static_cast<uint32_t>(w));
	const size_t line = static_cast<size_t>(w) * 3;
	std::vector<uint8_t> row(stored);
	std::vector<uint8_t> pixels;
	/* Grows with what the file really holds, never with what it claims. */
	for (int64_t r = 0; r < rows; r++) {
		if (fread(row.data(), 1, stored, in) != stored)
			return false;
		size_t at = pixels.size();
		pixels.resize(at + line);
		for (size_t x = 0; x < line; x += 3) {
			pixels[at + x] = row[x + 2];
			pixels[at + x + 1] = row[x + 1];
			pixels[at + x + 2] = row[x];
		}
	}
	if (!topDown) {
		for (int64_t top = 0, bottom = rows - 1; top < bottom; top++, bottom--)
			std::swap_ranges(pixels.begin() + top * line,
					 pixels.begin() + (top + 1) * line,
					 pixels.begin() + bottom * line);
	}

	width = static_cast<uint32_t>(w);
	height = static_cast<uint32_t>(rows);
	rgb.swap(pixels);
	return true;
}

bool BmpFile::write(FILE *out) const
{
	const uint32_t stored = rowBytes(width);
	const uint32_t imageSize = stored * height;
	uint8_t head[kFileHeaderSize + kInfoHeaderSize] = {};
	uint8_t *info = head + kFileHeaderSize;

	head[0] = 'B';
	head[1] = 'M';
	put32(head + 2, kFileHeaderSize + kInfoHeaderSize + imageSize);
	put32(head + 10, kFileHeaderSize + kInfoHeaderSize);
	put32(info, kInfoHeaderSize);
	put32(info + 4, width);
	put32(info + 8, height);
	put16(info + 12, 1);
	put16(info + 14, 24);
	put32(info + 20, imageSize);
	if (fwrite(head, 1, sizeof(head), out) != sizeof(head))
		return false;

	const size_t line = static_cast<size_t>(width) * 3;
	std::vector<uint8_t> row(stored, 0);
	for (uint32_t r = height; r-- > 0;) {
		const uint8_t *src = rgb.data() + static_cast<size_t>(r) * line;
		for (size_t x = 0; x < line; x += 3) {
			row[x] = src[x + 2];
			row[x + 1] = src[x + 1];
			row[x + 2] = src[x];
		}
		if (fwrite(row.data(), 1, stored, out) != stored)
			return false;
	}
	return true;
}
