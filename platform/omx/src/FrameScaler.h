/*
 * Picture conversions of the deinterlacer/scaler, nearest neighbour: an
 * NV12 input of any size to a 4:2:2 interleaved (Y0 Cb Y1 Cr) or an NV12
 * output of any size.  A field scaled to twice its height comes out
 * line-doubled.
 */
#ifndef ZOL_PLATFORM_FRAMESCALER_H
#define ZOL_PLATFORM_FRAMESCALER_H

#include <stdint.h>

namespace zol::platform
{

class FrameScaler
{
public:
	struct Picture {
		uint8_t *data;
		uint32_t width;
		uint32_t height;
		uint32_t stride;
	};

	/* Bytes an NV12 picture takes (luma plane, then interleaved chroma). */
	static uint64_t nv12Size(uint32_t stride, uint32_t height);
	static uint64_t yuyvSize(uint32_t stride, uint32_t height);

	static void nv12ToYuyv(const Picture &in, const Picture &out);
	static void nv12ToNv12(const Picture &in, const Picture &out);
};

} // namespace zol::platform

#endif
