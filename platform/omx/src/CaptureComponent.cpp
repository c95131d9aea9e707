/*
 * Simulates a video capture source. work() ticks on a schedule set by the shared capture
 * configuration and counts every source frame. deliver() fills an output buffer with an NV12 test
 * pattern for each frame that is not skipped or suppressed. Time stamps advance on every tick,
 * dropped frames included. After the end-of-stream fault, no picture is delivered until the next
 * onExecute.
 */
#include "CaptureComponent.h"

#include "CaptureConfig.h"
#include "TestPattern.h"
#include "VideoFormat.h"

#include <OMX_TI_Video.h>

namespace zol::platform
{

namespace
{

// The frame-skip mask covers 30 source frames: frame n is dropped when bit n % 30 is set.
constexpr uint32_t kSkipWindow = 30;
// Used when the configuration gives no positive interval, about 60 frames per second.
constexpr int32_t kDefaultInterval = 16666;

} // namespace

void CaptureComponent::hwPortDefaults(OMX_PARAM_VFCC_HWPORT_ID *id,
				      OMX_PARAM_VFCC_HWPORT_PROPERTIES *props)
{
	id->eHwPortId = OMX_VIDEO_CaptureHWPortVIP1_PORTA;
	props->eCaptMode = OMX_VIDEO_CaptureModeSC_NON_MUX;
	props->eVifMode = OMX_VIDEO_CaptureVifMode_24BIT;
	props->eInColorFormat = OMX_COLOR_Format24bitRGB888;
	props->eScanType = OMX_VIDEO_CaptureScanTypeProgressive;
	props->nMaxWidth = 1920;
	props->nMaxHeight = 1080;
	props->nMaxChnlsPerHwPort = 1;
}

CaptureComponent::CaptureComponent(const FaultPlan &faults) : Component(kName, faults)
{
	Port &out = addPort(0, OMX_DirOutput, OMX_PortDomainVideo);
	VideoFormat::init(out.definition(), OMX_COLOR_FormatYUV420SemiPlanar, 1920, 1080);
	out.definition().nBufferCountActual = 4;
	out.definition().nBufferCountMin = 2;

	const std::vector<OMX_U32> whole = { ParamStore::kComponentKey };

	auto mem = blank<OMX_PARAM_BUFFER_MEMORYTYPE>();
	mem.eBufMemoryType = OMX_BUFFER_MEMORY_DEFAULT;
	addRecord(OMX_TI_IndexParamBuffMemType, ParamStore::Kind::Param, mem, { 0 });

	auto id = blank<OMX_PARAM_VFCC_HWPORT_ID>();
	auto props = blank<OMX_PARAM_VFCC_HWPORT_PROPERTIES>();
	hwPortDefaults(&id, &props);
	addRecord(OMX_TI_IndexParamVFCCHwPortID, ParamStore::Kind::Param, id, whole);
	addRecord(OMX_TI_IndexParamVFCCHwPortProperties, ParamStore::Kind::Param, props, whole);

	auto skip = blank<OMX_CONFIG_VFCC_FRAMESKIP_INFO>();
	skip.frameSkipMask = 0;
	addRecord(OMX_TI_IndexConfigVFCCFrameSkip, ParamStore::Kind::Config, skip, { 0 });
}

OMX_ERRORTYPE CaptureComponent::checkPortDefinition(const Port &port,
						    OMX_PARAM_PORTDEFINITIONTYPE &def)
{
	(void)port;
	return VideoFormat::checkRaw(def, OMX_COLOR_FormatYUV420SemiPlanar);
}

OMX_ERRORTYPE CaptureComponent::onExecute()
{
	next_ = Clock::now();
	sourceFrames_ = 0;
	stamp_ = 0;
	delivered_ = 0;
	ended_ = false;
	return OMX_ErrorNone;
}

bool CaptureComponent::work(Clock::time_point now)
{
	// Before the next tick, only the wake time is set and no progress is reported.
	if (now < next_) {
		wakeAt(next_);
		return false;
	}

	CaptureSettings cfg = CaptureConfig::instance().current();
	int32_t intervalUs = cfg.frameInterval > 0 ? cfg.frameInterval : kDefaultInterval;
	auto interval = std::chrono::microseconds(intervalUs);

	// n counts every source frame, delivered or not, and selects the bit in the skip window.
	uint64_t n = sourceFrames_++;
	// next_ moves forward one interval. If the worker falls more than five intervals behind (over
	// 83 ms at 16666 µs), the schedule restarts one interval after now, so no burst of catch-up
	// frames follows.
	next_ += interval;
	/* After a stall the source goes on from now instead of catching up. */
	if (next_ + 4 * interval < now)
		next_ = now + interval;
	wakeAt(next_);

	if (!ended_ && cfg.videoDetected) {
		auto skip =
			record<OMX_CONFIG_VFCC_FRAMESKIP_INFO>(OMX_TI_IndexConfigVFCCFrameSkip, 0);
		if (!(skip.frameSkipMask >> (n % kSkipWindow) & 1))
			deliver();
	}
	// The time stamp advances for every source frame, so skipped or dropped frames leave gaps.
	stamp_ += intervalUs;
	return true;
}

void CaptureComponent::deliver()
{
	OMX_BUFFERHEADERTYPE *h = takeBuffer(0);
	// With no empty buffer the frame is lost, but work still advances the frame count and time
	// stamp.
	if (!h)
		return;

	OMX_PARAM_PORTDEFINITIONTYPE def = portDefinition(0);
	auto props = record<OMX_PARAM_VFCC_HWPORT_PROPERTIES>(OMX_TI_IndexParamVFCCHwPortProperties,
							      ParamStore::kComponentKey);
	bool interlaced = props.eScanType == OMX_VIDEO_CaptureScanTypeInterlaced;
	const OMX_VIDEO_PORTDEFINITIONTYPE &v = def.format.video;
	uint32_t stride = static_cast<uint32_t>(v.nStride);
	// An interlaced port gives one field per picture, half the lines. At 1920 × 1080 with stride
	// 1920 that is 1920 × 540 × 3 / 2 = 1555200 bytes, not 3110400, and the chroma plane starts at
	// stride × lines.
	uint32_t lines = interlaced ? v.nFrameHeight / 2 : v.nFrameHeight;
	uint32_t bytes = stride * lines * 3 / 2;

	h->nOffset = 0;
	h->nFilledLen = 0;
	// A buffer too small for the picture goes out empty rather than being held, still with its
	// time stamp.
	if (h->nAllocLen >= bytes) {
		TestPattern::drawNv12(h->pBuffer, h->pBuffer + static_cast<size_t>(stride) * lines,
				      v.nFrameWidth, v.nFrameHeight, stride, delivered_,
				      interlaced ? static_cast<int>(delivered_ % 2) : -1);
		h->nFilledLen = bytes;
	}
	h->nTimeStamp = stamp_;
	h->nTickCount = 0;
	h->nFlags = OMX_BUFFERFLAG_ENDOFFRAME;
	delivered_++;
	if (finishFrame()) {
		h->nFlags |= OMX_BUFFERFLAG_EOS;
		// ended_ stops every later delivery until onExecute clears it.
		ended_ = true;
	}
	OMX_U32 flags = h->nFlags;
	returnBuffer(0, h);
	if (flags & OMX_BUFFERFLAG_EOS)
		event(OMX_EventBufferFlag, 0, OMX_BUFFERFLAG_EOS);
}

} // namespace zol::platform
