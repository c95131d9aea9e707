/*
 * Builds the dual-output video component: one NV12 input port and two output ports, each with a
 * 1920x1080 default definition and four buffers, plus its vendor parameter and config records.
 * `work` runs only when the input and every enabled output has a buffer waiting. It converts one
 * input picture into each output, copies timing and flags across, and returns the outputs before
 * the input. The resolution config is stored per direction instead of per port, and `recordKey`
 * routes client records to the right copy by their eDir.
 */
#include "ScalerComponent.h"

#include "FrameScaler.h"
#include "VideoFormat.h"

#include <OMX_TI_Video.h>

namespace zol::platform
{

ScalerComponent::ScalerComponent(const FaultPlan &faults) : Component(kName, faults)
{
	Port &in = addPort(kInput, OMX_DirInput, OMX_PortDomainVideo);
	VideoFormat::init(in.definition(), OMX_COLOR_FormatYUV420SemiPlanar, 1920, 1080);
	in.definition().nBufferCountActual = 4;
	in.definition().nBufferCountMin = 2;

	Port &out422 = addPort(kOutput422, OMX_DirOutput, OMX_PortDomainVideo);
	VideoFormat::init(out422.definition(), OMX_COLOR_FormatYCbYCr, 1920, 1080);
	out422.definition().nBufferCountActual = 4;
	out422.definition().nBufferCountMin = 2;

	Port &outNv12 = addPort(kOutputNv12, OMX_DirOutput, OMX_PortDomainVideo);
	VideoFormat::init(outNv12.definition(), OMX_COLOR_FormatYUV420SemiPlanar, 1920, 1080);
	outNv12.definition().nBufferCountActual = 4;
	outNv12.definition().nBufferCountMin = 2;

	// Single-key list that ParamStore treats as component-wide.
	const std::vector<OMX_U32> whole = { ParamStore::kComponentKey };

	auto mem = blank<OMX_PARAM_BUFFER_MEMORYTYPE>();
	mem.eBufMemoryType = OMX_BUFFER_MEMORY_DEFAULT;
	addRecord(OMX_TI_IndexParamBuffMemType, ParamStore::Kind::Param, mem,
		  { kInput, kOutput422, kOutputNv12 });

	auto channels = blank<OMX_PARAM_VFPC_NUMCHANNELPERHANDLE>();
	channels.nNumChannelsPerHandle = 1;
	addRecord(OMX_TI_IndexParamVFPCNumChPerHandle, ParamStore::Kind::Param, channels, whole);

	/* One record per direction, told apart by eDir. */
	auto res = blank<OMX_CONFIG_VIDCHANNEL_RESOLUTION>();
	res.eDir = OMX_DirInput;
	res.Frm0Width = 1920;
	res.Frm0Height = 1080;
	res.Frm0Pitch = 1920;
	res.FrmCropWidth = 1920;
	res.FrmCropHeight = 1080;
	// Added directly rather than through addRecord: the keys are OMX_DirInput and OMX_DirOutput,
	// which ParamStore writes into nPortIndex, and both copies start from the input defaults.
	params_.add(OMX_TI_IndexConfigVidChResolution, ParamStore::Kind::Config, &res, sizeof(res),
		    { OMX_DirInput, OMX_DirOutput });
	// Replaces the stored output copy as a whole. Its 3840 luma pitch is two bytes per pixel for
	// 1920 pixels, and its second plane has a 1920 pitch.
	auto outRes = blank<OMX_CONFIG_VIDCHANNEL_RESOLUTION>();
	outRes.eDir = OMX_DirOutput;
	outRes.Frm0Width = 1920;
	outRes.Frm0Height = 1080;
	outRes.Frm0Pitch = 3840;
	outRes.Frm1Width = 1920;
	outRes.Frm1Height = 1080;
	outRes.Frm1Pitch = 1920;
	*reinterpret_cast<OMX_CONFIG_VIDCHANNEL_RESOLUTION *>(
		params_.record(OMX_TI_IndexConfigVidChResolution, OMX_DirOutput)) = outRes;

	auto alg = blank<OMX_CONFIG_ALG_ENABLE>();
	alg.nChId = 0;
	alg.bAlgBypass = OMX_FALSE;
	addRecord(OMX_TI_IndexConfigAlgEnable, ParamStore::Kind::Config, alg, { kInput });

	auto sub = blank<OMX_CONFIG_SUBSAMPLING_FACTOR>();
	sub.nSubSamplingFactor = 1;
	addRecord(OMX_TI_IndexConfigSubSamplingFactor, ParamStore::Kind::Config, sub, whole);
}

OMX_U32 ScalerComponent::recordKey(const ParamStore::Entry &entry, const void *record) const
{
	// For this index a record is keyed by its eDir rather than by nPortIndex, which matches how
	// the records were stored in the constructor.
	if (entry.index == OMX_TI_IndexConfigVidChResolution)
		return static_cast<const OMX_CONFIG_VIDCHANNEL_RESOLUTION *>(record)->eDir;
	return Component::recordKey(entry, record);
}

OMX_ERRORTYPE ScalerComponent::checkPortDefinition(const Port &port,
						   OMX_PARAM_PORTDEFINITIONTYPE &def)
{
	// Port 16 must carry YCbYCr; every other port, the input included, must carry NV12.
	return VideoFormat::checkRaw(def, port.index() == kOutput422
						  ? OMX_COLOR_FormatYCbYCr
						  : OMX_COLOR_FormatYUV420SemiPlanar);
}

bool ScalerComponent::work(Clock::time_point now)
{
	(void)now;
	// Definitions are read once per call, so the enabled flags and sizes stay the same for the
	// whole picture.
	OMX_PARAM_PORTDEFINITIONTYPE in = portDefinition(kInput);
	OMX_PARAM_PORTDEFINITIONTYPE out422 = portDefinition(kOutput422);
	OMX_PARAM_PORTDEFINITIONTYPE outNv12 = portDefinition(kOutputNv12);
	bool want422 = out422.bEnabled == OMX_TRUE;
	bool wantNv12 = outNv12.bEnabled == OMX_TRUE;

	// All the needed buffers are checked before any is taken, so a missing output never leaves an
	// input taken and unanswered.
	if (!hasBuffer(kInput) || (want422 && !hasBuffer(kOutput422)) ||
	    (wantNv12 && !hasBuffer(kOutputNv12)))
		return false;

	OMX_BUFFERHEADERTYPE *src = takeBuffer(kInput);
	OMX_BUFFERHEADERTYPE *dst422 = want422 ? takeBuffer(kOutput422) : nullptr;
	OMX_BUFFERHEADERTYPE *dstNv12 = wantNv12 ? takeBuffer(kOutputNv12) : nullptr;

	const OMX_VIDEO_PORTDEFINITIONTYPE &iv = in.format.video;
	FrameScaler::Picture picture{ src->pBuffer + src->nOffset, iv.nFrameWidth, iv.nFrameHeight,
				      static_cast<uint32_t>(iv.nStride) };
	// An input shorter than a full NV12 picture at its own stride and height is not converted.
	// Each output is still returned with length 0 and the same timestamp and flags. For example,
	// 1920x1080 needs 3110400 bytes.
	bool whole = src->nFilledLen >= FrameScaler::nv12Size(picture.stride, picture.height);

	// ENDOFFRAME is always set; EOS is passed on from the input or added when finishFrame()
	// reports true.
	OMX_U32 flags = OMX_BUFFERFLAG_ENDOFFRAME | (src->nFlags & OMX_BUFFERFLAG_EOS);
	if (finishFrame())
		flags |= OMX_BUFFERFLAG_EOS;

	auto fill = [&](OMX_BUFFERHEADERTYPE *h, const OMX_PARAM_PORTDEFINITIONTYPE &def,
			bool yuyv) {
		const OMX_VIDEO_PORTDEFINITIONTYPE &v = def.format.video;
		FrameScaler::Picture out{ h->pBuffer, v.nFrameWidth, v.nFrameHeight,
					  static_cast<uint32_t>(v.nStride) };
		uint64_t size = yuyv ? FrameScaler::yuyvSize(out.stride, out.height)
				     : FrameScaler::nv12Size(out.stride, out.height);
		h->nOffset = 0;
		h->nFilledLen = 0;
		// An output buffer too small for its port's picture is also returned empty rather than
		// written past nAllocLen. For example, YCbYCr at a 3840 stride and 1080 lines needs
		// 4147200 bytes.
		if (whole && size <= h->nAllocLen) {
			if (yuyv)
				FrameScaler::nv12ToYuyv(picture, out);
			else
				FrameScaler::nv12ToNv12(picture, out);
			h->nFilledLen = static_cast<OMX_U32>(size);
		}
		h->nTimeStamp = src->nTimeStamp;
		h->nTickCount = src->nTickCount;
		h->nFlags = flags;
	};

	// Outputs go back before the input, so the client sees the results before the input buffer
	// that produced them.
	if (dst422) {
		fill(dst422, out422, true);
		returnBuffer(kOutput422, dst422);
	}
	if (dstNv12) {
		fill(dstNv12, outNv12, false);
		returnBuffer(kOutputNv12, dstNv12);
	}
	returnBuffer(kInput, src);

	// The EOS buffer-flag event is raised only for outputs that actually returned a buffer in this
	// call.
	if (flags & OMX_BUFFERFLAG_EOS) {
		if (dst422)
			event(OMX_EventBufferFlag, kOutput422, OMX_BUFFERFLAG_EOS);
		if (dstNv12)
			event(OMX_EventBufferFlag, kOutputNv12, OMX_BUFFERFLAG_EOS);
	}
	return true;
}

} // namespace zol::platform
