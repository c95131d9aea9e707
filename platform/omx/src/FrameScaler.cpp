/*
 * Converts NV12 pictures by nearest neighbour, either to interleaved 4:2:2 or to NV12 of another
 * size, and computes the byte sizes of such pictures. Each output line and column maps back to a
 * source one through sourceIndex. NV12 chroma rows are shared by two luma rows, so chroma is read
 * from source row sy/2.
 */
#include "FrameScaler.h"

#include <string.h>

namespace zol::platform
{

namespace
{

// Maps output index i to floor(i*from/to) in 64 bits. Doubling 540 lines to 1080 maps rows 0,1,2,3
// to 0,0,1,1, which gives line doubling.
inline uint32_t sourceIndex(uint32_t i, uint32_t from, uint32_t to)
{
	return static_cast<uint32_t>(static_cast<uint64_t>(i) * from / to);
}

} // namespace

uint64_t FrameScaler::nv12Size(uint32_t stride, uint32_t height)
{
	// Luma plane plus a half-height chroma plane: a 1920 stride and 1080 lines take 3110400 bytes.
	return static_cast<uint64_t>(stride) * height * 3 / 2;
}

uint64_t FrameScaler::yuyvSize(uint32_t stride, uint32_t height)
{
	// Stride here is in bytes, so interleaved 4:2:2 at two bytes a pixel takes exactly
	// stride*height.
	return static_cast<uint64_t>(stride) * height;
}

void FrameScaler::nv12ToYuyv(const Picture &in, const Picture &out)
{
	const uint8_t *inY = in.data;
	const uint8_t *inUV = in.data + static_cast<size_t>(in.stride) * in.height;
	bool sameWidth = in.width == out.width;

	for (uint32_t y = 0; y < out.height; y++) {
		uint32_t sy = sourceIndex(y, in.height, out.height);
		const uint8_t *ly = inY + static_cast<size_t>(sy) * in.stride;
		const uint8_t *luv = inUV + static_cast<size_t>(sy / 2) * in.stride;
		uint8_t *o = out.data + static_cast<size_t>(y) * out.stride;
		if (sameWidth) {
			// Equal widths copy luma and chroma directly. In NV12, even x holds Cb and odd x holds
			// Cr, which already matches the Y0 Cb Y1 Cr order.
			for (uint32_t x = 0; x + 1 < out.width; x += 2) {
				o[2 * x] = ly[x];
				o[2 * x + 1] = luv[x];
				o[2 * x + 2] = ly[x + 1];
				o[2 * x + 3] = luv[x + 1];
			}
			continue;
		}
		for (uint32_t x = 0; x + 1 < out.width; x += 2) {
			uint32_t sx0 = sourceIndex(x, in.width, out.width);
			uint32_t sx1 = sourceIndex(x + 1, in.width, out.width);
			// Clearing the low bit picks the Cb/Cr pair that covers source column sx0, and both
			// output pixels share it.
			uint32_t sc = sx0 & ~1u;
			o[2 * x] = ly[sx0];
			o[2 * x + 1] = luv[sc];
			o[2 * x + 2] = ly[sx1];
			o[2 * x + 3] = luv[sc + 1];
		}
	}
}

void FrameScaler::nv12ToNv12(const Picture &in, const Picture &out)
{
	const uint8_t *inY = in.data;
	const uint8_t *inUV = in.data + static_cast<size_t>(in.stride) * in.height;
	uint8_t *outY = out.data;
	uint8_t *outUV = out.data + static_cast<size_t>(out.stride) * out.height;
	bool sameWidth = in.width == out.width;

	for (uint32_t y = 0; y < out.height; y++) {
		uint32_t sy = sourceIndex(y, in.height, out.height);
		const uint8_t *l = inY + static_cast<size_t>(sy) * in.stride;
		uint8_t *o = outY + static_cast<size_t>(y) * out.stride;
		if (sameWidth) {
			memcpy(o, l, out.width);
			continue;
		}
		for (uint32_t x = 0; x < out.width; x++)
			o[x] = l[sourceIndex(x, in.width, out.width)];
	}
	// Chroma has half as many rows. Row cy takes the chroma of the source line that luma row 2*cy
	// maps to.
	for (uint32_t cy = 0; cy < out.height / 2; cy++) {
		uint32_t sy = sourceIndex(2 * cy, in.height, out.height);
		const uint8_t *l = inUV + static_cast<size_t>(sy / 2) * in.stride;
		uint8_t *o = outUV + static_cast<size_t>(cy) * out.stride;
		if (sameWidth) {
			memcpy(o, l, out.width & ~1u);
			continue;
		}
		for (uint32_t x = 0; x + 1 < out.width; x += 2) {
			uint32_t sc = sourceIndex(x, in.width, out.width) & ~1u;
			o[x] = l[sc];
			o[x + 1] = l[sc + 1];
		}
	}
}

} // namespace zol::platform
