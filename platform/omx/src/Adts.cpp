/*
 * Builds the seven-byte ADTS header, with no CRC, that goes in front of an AAC access unit. It
 * also maps a sample rate to its sampling_frequency_index, which is the rate's position in kRates.
 */
#include "Adts.h"

namespace zol::platform
{

namespace
{

const uint32_t kRates[] = { 96000, 88200, 64000, 48000, 44100, 32000, 24000,
			    22050, 16000, 12000, 11025, 8000,  7350 };

/* Variable bit rate: buffer fullness all ones. */
constexpr uint32_t kFullnessVbr = 0x7FF;

} // namespace

int Adts::sampleRateIndex(uint32_t rate)
{
	for (int i = 0; i < static_cast<int>(sizeof(kRates) / sizeof(kRates[0])); i++) {
		if (kRates[i] == rate)
			return i;
	}
	return -1;
}

void Adts::header(uint8_t *out, bool mpeg2, int objectType, int rateIndex, int channels,
		  uint32_t frameLength)
{
	// Every field is masked to its bit width so a value that is too large cannot spill into the
	// bits next to it. The profile field holds the object type minus one, so AAC-LC (2) is written
	// as 1.
	uint32_t profile = static_cast<uint32_t>(objectType - 1) & 0x3;
	uint32_t sfi = static_cast<uint32_t>(rateIndex) & 0xF;
	uint32_t ch = static_cast<uint32_t>(channels) & 0x7;
	uint32_t len = frameLength & 0x1FFF;

	out[0] = 0xFF;
	/* syncword low bits, ID, layer 00, protection_absent 1 */
	out[1] = static_cast<uint8_t>(0xF0 | (mpeg2 ? 0x08 : 0x00) | 0x01);
	out[2] = static_cast<uint8_t>(profile << 6 | sfi << 2 | ch >> 2);
	out[3] = static_cast<uint8_t>((ch & 0x3) << 6 | len >> 11);
	// The 13-bit length is split across three bytes: 300 (binary 100101100) gives 0 in byte 3, 300
	// >> 3 = 37 in byte 4, and (300 & 7) << 5 = 128 in byte 5.
	out[4] = static_cast<uint8_t>(len >> 3);
	out[5] = static_cast<uint8_t>((len & 0x7) << 5 | kFullnessVbr >> 6);
	/* low fullness bits, one raw data block */
	out[6] = static_cast<uint8_t>((kFullnessVbr & 0x3F) << 2);
}

} // namespace zol::platform
