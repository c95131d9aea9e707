/*
 * ADTS framing of AAC access units: the 7-byte header without CRC.
 */
#ifndef ZOL_PLATFORM_ADTS_H
#define ZOL_PLATFORM_ADTS_H

#include <stdint.h>

namespace zol::platform
{

class Adts
{
public:
	static constexpr uint32_t kHeaderSize = 7;
	/* The 13-bit frame length field bounds a frame. */
	static constexpr uint32_t kMaxFrame = 8191;

	/* The sampling_frequency_index of a rate, or -1. */
	static int sampleRateIndex(uint32_t rate);

	/*
	 * mpeg2 selects the MPEG-2 ID bit; objectType is the MPEG-4 audio
	 * object type (2 for AAC-LC); frameLength counts the header.
	 */
	static void header(uint8_t *out, bool mpeg2, int objectType, int rateIndex, int channels,
			   uint32_t frameLength);
};

} // namespace zol::platform

#endif
