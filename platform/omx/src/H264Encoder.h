/*
 * H.264 encoding of NV12 pictures through libx264, to an Annex-B stream.
 *
 * The sequence and picture parameter sets (and x264's own SEI) are made
 * once; each picture carries those whose bits (NAL unit types 7, 8 and 6)
 * are set in the NAL masks that apply to it: start of sequence for the
 * first picture, IDR, intra or non-intra by its type, end of sequence for
 * the last one.  With the default NAL control they come on the first and
 * on every IDR picture.
 */
#ifndef ZOL_PLATFORM_H264ENCODER_H
#define ZOL_PLATFORM_H264ENCODER_H

#include <OMX_TI_Video.h>
#include <OMX_Video.h>

#include <atomic>
#include <stdint.h>
#include <vector>

struct x264_t;

namespace zol::platform
{

struct H264Settings {
	uint32_t width = 0;
	uint32_t height = 0;
	uint32_t stride = 0;
	/* Q16 frames per second, as in xFramerate. */
	uint32_t framerateQ16 = 30u << 16;
	OMX_U32 profile = OMX_VIDEO_AVCProfileHigh;
	OMX_U32 level = OMX_VIDEO_AVCLevel41;
	OMX_VIDEO_CONTROLRATETYPE controlRate = OMX_Video_ControlRateVariable;
	uint32_t bitrate = 0;
	OMX_VIDEO_ENCODING_MODE_PRESETTYPE modePreset = OMX_Video_Enc_Default;
	OMX_VIDEO_RATECONTROL_PRESETTYPE rcPreset = OMX_Video_RC_Storage;
	OMX_VIDEO_H264ENC_STATICPARAMS statics{};
};

class H264Encoder
{
public:
	struct Picture {
		std::vector<uint8_t> bytes;
		bool idr = false;
	};

	H264Encoder() = default;
	~H264Encoder();

	H264Encoder(const H264Encoder &) = delete;
	H264Encoder &operator=(const H264Encoder &) = delete;

	bool open(const H264Settings &settings);
	void close();

	/* One NV12 picture (stride and height as opened) into one access unit. */
	bool encode(const uint8_t *nv12, int64_t pts, bool last, Picture &out);

	/* The level_idc of an OMX level, or -1. */
	static int levelIdc(OMX_U32 level);
	/* The x264 profile of an OMX profile, or null when not supported. */
	static const char *profileName(OMX_U32 profile);

	/* For the benchmark: time spent inside libx264 by the calling threads. */
	static uint64_t x264ThreadCpuNs() { return s_cpuNs.load(); }
	static uint64_t x264WallNs() { return s_wallNs.load(); }

private:
	OMX_U32 maskFor(bool idr, bool intra, bool last) const;

	x264_t *x264_ = nullptr;
	H264Settings settings_;
	std::vector<uint8_t> sps_;
	std::vector<uint8_t> pps_;
	std::vector<uint8_t> sei_;
	bool first_ = true;

	static std::atomic<uint64_t> s_cpuNs;
	static std::atomic<uint64_t> s_wallNs;
};

} // namespace zol::platform

#endif
