/*
 * Wraps libx264 to turn NV12 pictures into Annex-B access units. open maps H264Settings onto x264
 * parameters, opens the encoder and stores its SPS, PPS and SEI headers separately, since repeated
 * headers are off. encode rebuilds each unit from those stored headers, as chosen by maskFor, plus
 * x264's other NAL units. On the last picture it appends end-of-sequence and end-of-stream units
 * when the mask asks. close, or another open, releases the x264 handle, and the destructor calls
 * close. Time spent inside x264_encoder_encode is summed into two process-wide atomic counters.
 */
#include "H264Encoder.h"

#include <stdint.h>
/* x264.h needs the fixed-width types first. */
#include <x264.h>

#include <algorithm>
#include <time.h>

namespace zol::platform
{

std::atomic<uint64_t> H264Encoder::s_cpuNs{ 0 };
std::atomic<uint64_t> H264Encoder::s_wallNs{ 0 };

namespace
{

// NAL unit types as defined in H.264, used both to sort x264 output and to test mask bits.
constexpr int kNalSei = 6;
constexpr int kNalSps = 7;
constexpr int kNalPps = 8;
constexpr int kNalEndOfSequence = 10;
constexpr int kNalEndOfStream = 11;
// Quantiser used when rate control is disabled.
constexpr int kConstantQp = 26;

const uint8_t kStartCode[4] = { 0, 0, 0, 1 };

uint64_t nowNs(clockid_t clock)
{
	struct timespec ts;
	clock_gettime(clock, &ts);
	// Seconds and nanoseconds are folded into one count, so the difference of two calls is the
	// elapsed time in nanoseconds.
	return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + ts.tv_nsec;
}

/*
 * The encoder must keep up with the capture on this host, so even the
 * "quality" presets stay among x264's fast ones.
 */
const char *x264Preset(OMX_VIDEO_ENCODING_MODE_PRESETTYPE preset)
{
	switch (preset) {
	case OMX_Video_Enc_High_Quality:
		return "veryfast";
	case OMX_Video_Enc_Med_Speed_Med_Quality:
	case OMX_Video_Enc_Med_Speed_High_Quality:
		return "superfast";
	default:
		return "ultrafast";
	}
}

void append(std::vector<uint8_t> &to, const uint8_t *data, size_t size)
{
	to.insert(to.end(), data, data + size);
}

// True when the mask holds OMX_H264ENC_NALU_BIT for that NAL unit type.
bool bit(OMX_U32 mask, int nalType)
{
	return mask & OMX_H264ENC_NALU_BIT(nalType);
}

} // namespace

H264Encoder::~H264Encoder()
{
	close();
}

int H264Encoder::levelIdc(OMX_U32 level)
{
	// Level 1b maps to 9, the one entry that is not ten times its level; a level not listed gives
	// -1.
	static const struct {
		OMX_U32 level;
		int idc;
	} kLevels[] = {
		{ OMX_VIDEO_AVCLevel1, 10 },  { OMX_VIDEO_AVCLevel1b, 9 },
		{ OMX_VIDEO_AVCLevel11, 11 }, { OMX_VIDEO_AVCLevel12, 12 },
		{ OMX_VIDEO_AVCLevel13, 13 }, { OMX_VIDEO_AVCLevel2, 20 },
		{ OMX_VIDEO_AVCLevel21, 21 }, { OMX_VIDEO_AVCLevel22, 22 },
		{ OMX_VIDEO_AVCLevel3, 30 },  { OMX_VIDEO_AVCLevel31, 31 },
		{ OMX_VIDEO_AVCLevel32, 32 }, { OMX_VIDEO_AVCLevel4, 40 },
		{ OMX_VIDEO_AVCLevel41, 41 }, { OMX_VIDEO_AVCLevel42, 42 },
		{ OMX_VIDEO_AVCLevel5, 50 },  { OMX_VIDEO_AVCLevel51, 51 },
	};
	for (const auto &l : kLevels) {
		if (l.level == level)
			return l.idc;
	}
	return -1;
}

const char *H264Encoder::profileName(OMX_U32 profile)
{
	switch (profile) {
	case OMX_VIDEO_AVCProfileBaseline:
		return "baseline";
	case OMX_VIDEO_AVCProfileMain:
		return "main";
	case OMX_VIDEO_AVCProfileHigh:
		return "high";
	default:
		return nullptr;
	}
}

bool H264Encoder::open(const H264Settings &s)
{
	// Any earlier encoder and its stored headers are released first. The new settings are kept
	// even when opening fails.
	close();
	settings_ = s;

	const char *profile = profileName(s.profile);
	int level = levelIdc(s.level);
	if (!profile || level < 0 || s.width == 0 || s.height == 0)
		return false;

	x264_param_t p;
	// The zerolatency tune is applied on top of the chosen speed preset, and the fields set below
	// override both.
	if (x264_param_default_preset(&p, x264Preset(s.modePreset), "zerolatency") < 0)
		return false;
	p.i_log_level = X264_LOG_NONE;
	p.i_csp = X264_CSP_NV12;
	p.i_width = static_cast<int>(s.width);
	p.i_height = static_cast<int>(s.height);

	// A zero rate falls back to 30 fps. The rate is passed as fpsQ16/65536, and timestamps are
	// counted in microseconds, the OMX tick unit.
	uint32_t fpsQ16 = s.framerateQ16 ? s.framerateQ16 : 30u << 16;
	p.i_fps_num = fpsQ16;
	p.i_fps_den = 1u << 16;
	p.i_timebase_num = 1;
	p.i_timebase_den = 1000000;
	p.b_vfr_input = 0;

	/* One IDR picture a second, nothing in between. */
	int fps = std::max(1, static_cast<int>((fpsQ16 + (1u << 15)) >> 16));
	// The Q16 rate is rounded to whole frames: 29.97 fps gives a keyframe interval of 30, 25 fps
	// gives 25, and a rate under half a frame per second still gives 1.
	p.i_keyint_max = fps;
	p.i_keyint_min = fps;
	p.i_scenecut_threshold = 0;
	p.i_bframe = 0;

	// Annex-B start codes are on, and headers come only from x264_encoder_headers, because encode
	// inserts them itself.
	p.b_annexb = 1;
	p.b_repeat_headers = 0;
	p.b_aud = 0;
	p.i_level_idc = level;
	p.b_cabac = s.statics.entropyCodingMode == OMX_H264ENC_ENTROPY_CABAC;
	// Only the 4x4 setting turns the 8x8 transform off; adaptive and 8x8 both enable it.
	p.analyse.b_transform_8x8 = s.statics.transformBlockSize != OMX_H264ENC_TRANSFORM_4x4;

	// Bit rate in kbit/s, at least 1: 10000000 gives 10000.
	int kbps = static_cast<int>(std::max<uint32_t>(1, s.bitrate / 1000));
	switch (s.controlRate) {
	case OMX_Video_ControlRateDisable:
		p.rc.i_rc_method = X264_RC_CQP;
		p.rc.i_qp_constant = kConstantQp;
		break;
	// Constant modes cap the peak rate at the average. With Low Delay the buffer is kbps/fps, for
	// example 10000/30 = 333 kbit; otherwise it is kbps.
	case OMX_Video_ControlRateConstant:
	case OMX_Video_ControlRateConstantSkipFrames:
		p.rc.i_rc_method = X264_RC_ABR;
		p.rc.i_bitrate = kbps;
		p.rc.i_vbv_max_bitrate = kbps;
		/* Low delay: a decoder buffer of one frame; otherwise of a second. */
		p.rc.i_vbv_buffer_size =
			s.rcPreset == OMX_Video_RC_Low_Delay ? std::max(1, kbps / fps) : kbps;
		break;
	// Variable mode and any other mode use an average bit rate without a VBV cap.
	default:
		p.rc.i_rc_method = X264_RC_ABR;
		p.rc.i_bitrate = kbps;
		break;
	}

	/*
	 * x264 signals the lowest profile that the tools in use need; weighted
	 * prediction is a Main profile tool, so a Main stream without CABAC
	 * still says Main.
	 */
	if (s.profile == OMX_VIDEO_AVCProfileMain && !p.b_cabac)
		p.analyse.i_weighted_pred = X264_WEIGHTP_SIMPLE;
	// The profile is applied after every tool setting, so its limits come last; a negative result
	// aborts the open.
	if (x264_param_apply_profile(&p, profile) < 0)
		return false;

	x264_ = x264_encoder_open(&p);
	if (!x264_)
		return false;

	x264_nal_t *nals = nullptr;
	int count = 0;
	if (x264_encoder_headers(x264_, &nals, &count) < 0) {
		close();
		return false;
	}
	for (int i = 0; i < count; i++) {
		// Only SPS, PPS and SEI are stored, and any other header NAL unit is ignored. With
		// b_annexb set, the payloads include their start codes.
		std::vector<uint8_t> *to = nals[i].i_type == kNalSps   ? &sps_
					   : nals[i].i_type == kNalPps ? &pps_
					   : nals[i].i_type == kNalSei ? &sei_
								       : nullptr;
		if (to)
			append(*to, nals[i].p_payload, nals[i].i_payload);
	}
	// The next coded picture is treated as the start of the sequence.
	first_ = true;
	return true;
}

void H264Encoder::close()
{
	// Works when nothing is open, so open and the destructor can both call it.
	if (x264_)
		x264_encoder_close(x264_);
	x264_ = nullptr;
	sps_.clear();
	pps_.clear();
	sei_.clear();
}

OMX_U32 H264Encoder::maskFor(bool idr, bool intra, bool last) const
{
	const OMX_VIDEO_H264ENC_STATICPARAMS &n = settings_.statics;
	// Outside user-defined NAL control only SPS and PPS are sent, on the first and on IDR
	// pictures; SEI is never sent in that case.
	if (n.naluControlPreset != OMX_H264ENC_NALU_CONTROL_USERDEFINED) {
		OMX_U32 headers = OMX_H264ENC_NALU_BIT(kNalSps) | OMX_H264ENC_NALU_BIT(kNalPps);
		return first_ || idr ? headers : 0;
	}
	OMX_U32 mask = 0;
	if (first_)
		mask |= n.naluPresentMaskStartOfSequence;
	// Exactly one of the IDR, intra and non-intra masks applies, added to the start-of-sequence
	// and end-of-sequence masks.
	if (idr)
		mask |= n.naluPresentMaskIDRPicture;
	else if (intra)
		mask |= n.naluPresentMaskIntraPicture;
	else
		mask |= n.naluPresentMaskNonIntraPicture;
	if (last)
		mask |= n.naluPresentMaskEndOfSequence;
	return mask;
}

bool H264Encoder::encode(const uint8_t *nv12, int64_t pts, bool last, Picture &out)
{
	out.bytes.clear();
	out.idr = false;
	if (!x264_)
		return false;

	x264_picture_t in;
	x264_picture_t coded;
	x264_picture_init(&in);
	in.img.i_csp = X264_CSP_NV12;
	in.img.i_plane = 2;
	in.img.plane[0] = const_cast<uint8_t *>(nv12);
	// Both planes share the opened stride, and chroma starts stride*height bytes in, so the
	// caller's buffer must match the opened size.
	in.img.i_stride[0] = static_cast<int>(settings_.stride);
	in.img.plane[1] = const_cast<uint8_t *>(nv12) +
			  static_cast<size_t>(settings_.stride) * settings_.height;
	in.img.i_stride[1] = static_cast<int>(settings_.stride);
	in.i_pts = pts;

	x264_nal_t *nals = nullptr;
	int count = 0;
	// Both clocks are sampled around the call and added to shared atomic counters, so time from
	// several encoders adds up.
	uint64_t cpu0 = nowNs(CLOCK_THREAD_CPUTIME_ID);
	uint64_t wall0 = nowNs(CLOCK_MONOTONIC);
	int size = x264_encoder_encode(x264_, &nals, &count, &in, &coded);
	s_cpuNs += nowNs(CLOCK_THREAD_CPUTIME_ID) - cpu0;
	s_wallNs += nowNs(CLOCK_MONOTONIC) - wall0;
	if (size < 0)
		return false;
	// No bytes means x264 has not released a picture yet. out stays empty and first_ is kept.
	if (size == 0)
		return true;

	out.idr = coded.i_type == X264_TYPE_IDR;
	bool intra = out.idr || coded.i_type == X264_TYPE_I;
	OMX_U32 mask = maskFor(out.idr, intra, last);
	// first_ clears only once a picture actually comes out.
	first_ = false;

	// Stored headers go before the slices, in SPS, PPS, SEI order.
	if (bit(mask, kNalSps))
		append(out.bytes, sps_.data(), sps_.size());
	if (bit(mask, kNalPps))
		append(out.bytes, pps_.data(), pps_.size());
	if (bit(mask, kNalSei))
		append(out.bytes, sei_.data(), sei_.size());
	for (int i = 0; i < count; i++) {
		int type = nals[i].i_type;
		// x264's own SPS and PPS are always skipped, and its SEI is skipped too unless the mask
		// asks for SEI.
		if (type == kNalSps || type == kNalPps || (type == kNalSei && !bit(mask, kNalSei)))
			continue;
		append(out.bytes, nals[i].p_payload, nals[i].i_payload);
	}
	if (last && bit(mask, kNalEndOfSequence)) {
		// Each end unit is a start code followed by a single header byte with nal_ref_idc 0 and
		// the NAL type.
		append(out.bytes, kStartCode, sizeof(kStartCode));
		out.bytes.push_back(kNalEndOfSequence);
	}
	if (last && bit(mask, kNalEndOfStream)) {
		append(out.bytes, kStartCode, sizeof(kStartCode));
		out.bytes.push_back(kNalEndOfStream);
	}
	return true;
}

} // namespace zol::platform
