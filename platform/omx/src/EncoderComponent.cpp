/*
 * Runs an H.264 encoder component. NV12 pictures that arrive on input port 0 are handed to
 * H264Encoder, and each access unit that comes out waits in coded_ until an output buffer on port
 * 1 can take it. The constructor seeds both port definitions and the parameter records that
 * checkRecord guards. onExecute reads those back into H264Settings and opens the encoder, and
 * onStop closes it and drops any queued unit. work delivers a queued unit before it encodes
 * another picture, so coded_ never holds more than one entry.
 */
#include "EncoderComponent.h"

#include "FrameScaler.h"
#include "VideoFormat.h"

#include <string.h>

namespace zol::platform
{

EncoderComponent::EncoderComponent(const FaultPlan &faults) : Component(kName, faults)
{
	// Input defaults to 1920x1080 NV12 through VideoFormat::init, with four buffers and a minimum
	// of one.
	Port &in = addPort(kInput, OMX_DirInput, OMX_PortDomainVideo);
	VideoFormat::init(in.definition(), OMX_COLOR_FormatYUV420SemiPlanar, 1920, 1080);
	in.definition().nBufferCountActual = 4;
	in.definition().nBufferCountMin = 1;

	Port &out = addPort(kOutput, OMX_DirOutput, OMX_PortDomainVideo);
	OMX_PARAM_PORTDEFINITIONTYPE &o = out.definition();
	o.nBufferCountActual = 4;
	o.nBufferCountMin = 1;
	o.format.video.nFrameWidth = 1920;
	o.format.video.nFrameHeight = 1080;
	o.format.video.nStride = 1920;
	o.format.video.nSliceHeight = 1080;
	o.format.video.eCompressionFormat = OMX_VIDEO_CodingAVC;
	o.format.video.eColorFormat = OMX_COLOR_FormatUnused;
	o.format.video.xFramerate = 30u << 16;
	o.format.video.nBitrate = 10000000;
	// Output buffer size starts at the luma size of a 1920x1080 picture, 2073600 bytes, the same
	// floor checkPortDefinition applies to other sizes.
	o.nBufferSize = 1920 * 1080;

	const std::vector<OMX_U32> out1 = { kOutput };

	// The buffer memory type is kept for both ports. The other records exist only on the output
	// port, where onExecute reads them.
	auto mem = blank<OMX_PARAM_BUFFER_MEMORYTYPE>();
	mem.eBufMemoryType = OMX_BUFFER_MEMORY_DEFAULT;
	addRecord(OMX_TI_IndexParamBuffMemType, ParamStore::Kind::Param, mem, { kInput, kOutput });

	auto level = blank<OMX_VIDEO_PARAM_PROFILELEVELTYPE>();
	level.eProfile = OMX_VIDEO_AVCProfileHigh;
	level.eLevel = OMX_VIDEO_AVCLevel41;
	addRecord(OMX_IndexParamVideoProfileLevelCurrent, ParamStore::Kind::Param, level, out1);

	auto rate = blank<OMX_VIDEO_PARAM_BITRATETYPE>();
	rate.eControlRate = OMX_Video_ControlRateVariable;
	rate.nTargetBitrate = 10000000;
	addRecord(OMX_IndexParamVideoBitrate, ParamStore::Kind::Param, rate, out1);

	auto preset = blank<OMX_VIDEO_PARAM_ENCODER_PRESETTYPE>();
	preset.eEncodingModePreset = OMX_Video_Enc_Default;
	preset.eRateControlPreset = OMX_Video_RC_Storage;
	addRecord(OMX_TI_IndexParamVideoEncoderPreset, ParamStore::Kind::Param, preset, out1);

	auto statics = blank<OMX_VIDEO_PARAM_STATICPARAMS>();
	OMX_VIDEO_H264ENC_STATICPARAMS &s = statics.videoStaticParams;
	s.encodingPreset = OMX_H264ENC_PRESET_DEFAULT;
	s.entropyCodingMode = OMX_H264ENC_ENTROPY_CABAC;
	s.transformBlockSize = OMX_H264ENC_TRANSFORM_ADAPTIVE;
	// With the default NAL control preset, H264Encoder::maskFor ignores the masks below and sends
	// SPS and PPS on the first and on IDR pictures. The masks only take effect once
	// naluControlPreset is set to user defined.
	s.naluControlPreset = OMX_H264ENC_NALU_CONTROL_DEFAULT;
	/* IDR slices with the parameter sets at the start and on IDR pictures. */
	s.naluPresentMaskStartOfSequence = 0x1A0;
	s.naluPresentMaskIDRPicture = 0x1A0;
	s.naluPresentMaskIntraPicture = 0x002;
	s.naluPresentMaskNonIntraPicture = 0x002;
	s.naluPresentMaskEndOfSequence = 0x002;
	addRecord(OMX_TI_IndexParamVideoStaticParams, ParamStore::Kind::Param, statics, out1);
}

OMX_ERRORTYPE EncoderComponent::checkPortDefinition(const Port &port,
						    OMX_PARAM_PORTDEFINITIONTYPE &def)
{
	// Input is raw NV12 and is checked by VideoFormat; everything below applies to the coded
	// output port only.
	if (port.index() == kInput)
		return VideoFormat::checkRaw(def, OMX_COLOR_FormatYUV420SemiPlanar);

	OMX_VIDEO_PORTDEFINITIONTYPE &v = def.format.video;
	if (v.eCompressionFormat != OMX_VIDEO_CodingAVC)
		return OMX_ErrorUnsupportedSetting;
	if (v.nFrameWidth == 0 || v.nFrameHeight == 0 || v.nFrameWidth > VideoFormat::kMaxSide ||
	    v.nFrameHeight > VideoFormat::kMaxSide)
		return OMX_ErrorBadParameter;
	/* Room for one coded picture: a coded picture stays below its luma size. */
	OMX_U32 need = v.nFrameWidth * v.nFrameHeight;
	// Buffer size is only ever raised. A 1280x720 output gets at least 921600 bytes, while a
	// larger size asked for by the client stays.
	if (def.nBufferSize < need)
		def.nBufferSize = need;
	return OMX_ErrorNone;
}

// Each case checks an enum field against the last value this encoder understands; records of any
// other index are accepted unchanged.
OMX_ERRORTYPE EncoderComponent::checkRecord(OMX_INDEXTYPE index, void *record)
{
	switch (index) {
	case OMX_IndexParamVideoProfileLevelCurrent: {
		auto *r = static_cast<OMX_VIDEO_PARAM_PROFILELEVELTYPE *>(record);
		// Profile and level must be ones H264Encoder can map: Baseline, Main or High, and a level
		// in its level_idc table.
		if (!H264Encoder::profileName(r->eProfile) || H264Encoder::levelIdc(r->eLevel) < 0)
			return OMX_ErrorUnsupportedSetting;
		return OMX_ErrorNone;
	}
	case OMX_IndexParamVideoBitrate: {
		auto *r = static_cast<OMX_VIDEO_PARAM_BITRATETYPE *>(record);
		if (r->eControlRate > OMX_Video_ControlRateConstantSkipFrames)
			return OMX_ErrorUnsupportedSetting;
		// Every mode except rate control disabled needs a nonzero target, since the target becomes
		// the x264 bit rate.
		if (r->eControlRate != OMX_Video_ControlRateDisable && r->nTargetBitrate == 0)
			return OMX_ErrorBadParameter;
		return OMX_ErrorNone;
	}
	case OMX_TI_IndexParamVideoEncoderPreset: {
		auto *r = static_cast<OMX_VIDEO_PARAM_ENCODER_PRESETTYPE *>(record);
		if (r->eEncodingModePreset > OMX_Video_Enc_High_Speed ||
		    r->eRateControlPreset > OMX_Video_RC_User_Defined)
			return OMX_ErrorUnsupportedSetting;
		return OMX_ErrorNone;
	}
	case OMX_TI_IndexParamVideoStaticParams: {
		const auto &s =
			static_cast<OMX_VIDEO_PARAM_STATICPARAMS *>(record)->videoStaticParams;
		if (s.encodingPreset > OMX_H264ENC_PRESET_USER_DEFINED ||
		    s.entropyCodingMode > OMX_H264ENC_ENTROPY_CABAC ||
		    s.transformBlockSize > OMX_H264ENC_TRANSFORM_ADAPTIVE ||
		    s.naluControlPreset > OMX_H264ENC_NALU_CONTROL_USERDEFINED)
			return OMX_ErrorUnsupportedSetting;
		return OMX_ErrorNone;
	}
	default:
		return OMX_ErrorNone;
	}
}

OMX_ERRORTYPE EncoderComponent::onExecute()
{
	// Settings are read fresh on each move to executing, so changes made while stopped take effect
	// at the next open.
	OMX_PARAM_PORTDEFINITIONTYPE in = portDefinition(kInput);
	OMX_PARAM_PORTDEFINITIONTYPE out = portDefinition(kOutput);
	auto level = record<OMX_VIDEO_PARAM_PROFILELEVELTYPE>(
		OMX_IndexParamVideoProfileLevelCurrent, kOutput);
	auto rate = record<OMX_VIDEO_PARAM_BITRATETYPE>(OMX_IndexParamVideoBitrate, kOutput);
	auto preset = record<OMX_VIDEO_PARAM_ENCODER_PRESETTYPE>(
		OMX_TI_IndexParamVideoEncoderPreset, kOutput);
	auto statics =
		record<OMX_VIDEO_PARAM_STATICPARAMS>(OMX_TI_IndexParamVideoStaticParams, kOutput);

	H264Settings s;
	// Picture size and stride come from the input port. Only the frame rate and the fallback bit
	// rate come from the output port definition.
	s.width = in.format.video.nFrameWidth;
	s.height = in.format.video.nFrameHeight;
	s.stride = static_cast<uint32_t>(in.format.video.nStride);
	s.framerateQ16 = out.format.video.xFramerate;
	s.profile = level.eProfile;
	s.level = level.eLevel;
	s.controlRate = rate.eControlRate;
	// A zero target bit rate falls back to the output port's nBitrate, which is 10000000 by
	// default.
	s.bitrate = rate.nTargetBitrate ? rate.nTargetBitrate : out.format.video.nBitrate;
	s.modePreset = preset.eEncodingModePreset;
	s.rcPreset = preset.eRateControlPreset;
	s.statics = statics.videoStaticParams;

	// Units left from an earlier run are dropped before the encoder is reopened.
	coded_.clear();
	return encoder_.open(s) ? OMX_ErrorNone : OMX_ErrorUnsupportedSetting;
}

void EncoderComponent::onStop()
{
	encoder_.close();
	coded_.clear();
}

bool EncoderComponent::work(Clock::time_point now)
{
	(void)now;
	// A pending access unit goes out before another picture is taken. The method returns false
	// when neither step can proceed.
	if (!coded_.empty()) {
		if (!hasBuffer(kOutput))
			return false;
		deliverOne();
		return true;
	}
	/* A picture is taken only when its access unit has somewhere to go. */
	if (!hasBuffer(kInput) || !hasBuffer(kOutput))
		return false;
	encodeOne();
	return true;
}

void EncoderComponent::encodeOne()
{
	OMX_BUFFERHEADERTYPE *h = takeBuffer(kInput);
	OMX_PARAM_PORTDEFINITIONTYPE in = portDefinition(kInput);
	const OMX_VIDEO_PORTDEFINITIONTYPE &v = in.format.video;
	bool eos = h->nFlags & OMX_BUFFERFLAG_EOS;
	// An NV12 input needs stride*height*3/2 bytes, 3110400 for a 1920 stride and 1080 lines. A
	// shorter buffer is handed back without being encoded.
	uint64_t need = FrameScaler::nv12Size(static_cast<uint32_t>(v.nStride), v.nFrameHeight);

	H264Encoder::Picture picture;
	if (h->nFilledLen >= need) {
		// An encode failure raises OMX_ErrorStreamCorrupt, but the input buffer is still returned
		// below.
		if (!encoder_.encode(h->pBuffer + h->nOffset, h->nTimeStamp, eos, picture))
			event(OMX_EventError, static_cast<OMX_U32>(OMX_ErrorStreamCorrupt), 0);
	}
	// Nothing is queued when no bytes came out, unless the picture is the end of stream. That case
	// must still reach the output as an empty unit carrying EOS.
	if (!picture.bytes.empty() || eos)
		coded_.push_back({ std::move(picture.bytes), picture.idr, eos, h->nTimeStamp });
	returnBuffer(kInput, h);
}

void EncoderComponent::deliverOne()
{
	Coded c = std::move(coded_.front());
	coded_.pop_front();
	OMX_BUFFERHEADERTYPE *h = takeBuffer(kOutput);

	// Output always starts at offset 0. A unit larger than the buffer leaves it empty and raises
	// OMX_ErrorOverflow, while the timestamp and flags still go out.
	h->nOffset = 0;
	h->nFilledLen = 0;
	if (c.bytes.size() <= h->nAllocLen) {
		memcpy(h->pBuffer, c.bytes.data(), c.bytes.size());
		h->nFilledLen = static_cast<OMX_U32>(c.bytes.size());
	} else {
		event(OMX_EventError, static_cast<OMX_U32>(OMX_ErrorOverflow), 0);
	}
	h->nTimeStamp = c.stamp;
	h->nTickCount = 0;
	h->nFlags = OMX_BUFFERFLAG_ENDOFFRAME;
	if (c.idr)
		h->nFlags |= OMX_BUFFERFLAG_SYNCFRAME;
	// finishFrame is called once per delivered unit. When it returns true, the output is marked
	// end of stream as if the input had ended.
	bool endByFault = finishFrame();
	if (endByFault || c.eos)
		h->nFlags |= OMX_BUFFERFLAG_EOS;
	// Flags are copied before the header goes back, and the EOS event is sent after the buffer is
	// returned.
	OMX_U32 flags = h->nFlags;
	returnBuffer(kOutput, h);
	if (flags & OMX_BUFFERFLAG_EOS)
		event(OMX_EventBufferFlag, kOutput, OMX_BUFFERFLAG_EOS);
}

} // namespace zol::platform
