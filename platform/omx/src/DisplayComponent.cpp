/*
 * Models a display with one video input port. Buffers given on port 0 are taken one per refresh
 * period, counted as frames and handed back at once. An end-of-stream flag on a buffer, or one
 * forced by finishFrame, raises a buffer-flag event. The refresh rate follows the stored
 * driver-instance record's venc mode, so changing that record changes the pace. onExecute starts
 * the schedule at the current time, and work tells the worker through wakeAt when to call it
 * again.
 */
#include "DisplayComponent.h"

#include "VideoFormat.h"

#include <OMX_TI_Video.h>

namespace zol::platform
{

DisplayComponent::DisplayComponent(const FaultPlan &faults) : Component(kName, faults)
{
	Port &in = addPort(0, OMX_DirInput, OMX_PortDomainVideo);
	VideoFormat::init(in.definition(), OMX_COLOR_FormatYCbYCr, 1920, 1080);
	in.definition().nBufferCountActual = 4;
	in.definition().nBufferCountMin = 2;

	const std::vector<OMX_U32> whole = { ParamStore::kComponentKey };

	auto mem = blank<OMX_PARAM_BUFFER_MEMORYTYPE>();
	mem.eBufMemoryType = OMX_BUFFER_MEMORY_DEFAULT;
	// This record is keyed on port 0, unlike the component-wide ones below.
	addRecord(OMX_TI_IndexParamBuffMemType, ParamStore::Kind::Param, mem, { 0 });

	auto inst = blank<OMX_PARAM_VFDC_DRIVERINSTID>();
	inst.nDrvInstID = OMX_VIDEO_DISPLAY_ID_HD0;
	inst.eDispVencMode = OMX_DC_MODE_1080P_60;
	addRecord(OMX_TI_IndexParamVFDCDriverInstId, ParamStore::Kind::Param, inst, whole);

	auto layout = blank<OMX_PARAM_VFDC_CREATEMOSAICLAYOUT>();
	layout.nDisChannelNum = 0;
	layout.nLayoutId = 0;
	layout.nNumWindows = 1;
	layout.sMosaicWinFmt[0].winWidth = 1920;
	layout.sMosaicWinFmt[0].winHeight = 1080;
	layout.sMosaicWinFmt[0].pitch[0] = 3840;
	layout.sMosaicWinFmt[0].dataFormat = 2;
	layout.sMosaicWinFmt[0].bpp = 5;
	addRecord(OMX_TI_IndexParamVFDCCreateMosaicLayout, ParamStore::Kind::Param, layout, whole);

	auto map = blank<OMX_CONFIG_VFDC_MOSAICLAYOUT_PORT2WINMAP>();
	map.nLayoutId = 0;
	map.numWindows = 1;
	map.omxPortList[0] = 0;
	addRecord(OMX_TI_IndexConfigVFDCMosaicPort2WinMap, ParamStore::Kind::Config, map, whole);
}

OMX_ERRORTYPE DisplayComponent::checkPortDefinition(const Port &port,
						    OMX_PARAM_PORTDEFINITIONTYPE &def)
{
	(void)port;
	return VideoFormat::checkRaw(def, OMX_COLOR_FormatYCbYCr);
}

// Integer microseconds per refresh: 60 Hz gives 1000000 / 60 = 16666 µs, 50 Hz gives 20000 µs.
// Modes not listed run at 60 Hz.
DisplayComponent::Clock::duration DisplayComponent::refreshPeriod()
{
	auto inst = record<OMX_PARAM_VFDC_DRIVERINSTID>(OMX_TI_IndexParamVFDCDriverInstId,
							ParamStore::kComponentKey);
	int hz;
	switch (inst.eDispVencMode) {
	case OMX_DC_MODE_1080P_50:
	case OMX_DC_MODE_PAL:
		hz = 50;
		break;
	case OMX_DC_MODE_1080P_30:
		hz = 30;
		break;
	default:
		hz = 60;
		break;
	}
	return std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(1000000 / hz));
}

OMX_ERRORTYPE DisplayComponent::onExecute()
{
	next_ = Clock::now();
	return OMX_ErrorNone;
}

bool DisplayComponent::work(Clock::time_point now)
{
	// Called early, the display sleeps until the next refresh.
	if (now < next_) {
		wakeAt(next_);
		return false;
	}
	/* Without a picture the display waits for one; the next refresh shows it. */
	if (!hasBuffer(0)) {
		wakeAt(Clock::time_point::max());
		return false;
	}
	Clock::duration period = refreshPeriod();
	next_ += period;
	// A display that has fallen more than a period behind restarts from now instead of catching up
	// in a burst. For example, with a period of 16666 µs and next_ 100 ms late, next_ becomes now
	// plus 16666 µs.
	if (next_ < now)
		next_ = now + period;
	wakeAt(next_);

	OMX_BUFFERHEADERTYPE *h = takeBuffer(0);
	bool eos = h->nFlags & OMX_BUFFERFLAG_EOS;
	if (finishFrame())
		eos = true;
	// The buffer goes back before the end-of-stream event is sent.
	returnBuffer(0, h);
	if (eos)
		event(OMX_EventBufferFlag, 0, OMX_BUFFERFLAG_EOS);
	return true;
}

} // namespace zol::platform
