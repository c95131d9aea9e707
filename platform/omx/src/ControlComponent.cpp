/*
 * Builds the stored records of the two control components, which have no ports and only keep
 * settings and follow state changes. The decoder control gets the capture's hardware-port ID and
 * properties records, filled by CaptureComponent::hwPortDefaults so both components start with the
 * same values, plus a decoder info record. Any other name gets the display driver-instance record.
 * All records are parameters keyed component-wide.
 */
#include "ControlComponent.h"

#include "CaptureComponent.h"

#include <OMX_TI_Video.h>

#include <string.h>

namespace zol::platform
{

ControlComponent::ControlComponent(const char *name, const FaultPlan &faults)
    : Component(name, faults)
{
	// A single kComponentKey makes each record component-wide rather than per-port.
	const std::vector<OMX_U32> whole = { ParamStore::kComponentKey };

	// Every name other than the decoder control takes the display branch; Core builds this class
	// only for the two control names.
	if (strcmp(name, kDecoderControlName) == 0) {
		/* The decoder drives the capture's hardware port: the same settings. */
		auto id = blank<OMX_PARAM_VFCC_HWPORT_ID>();
		auto props = blank<OMX_PARAM_VFCC_HWPORT_PROPERTIES>();
		CaptureComponent::hwPortDefaults(&id, &props);
		addRecord(OMX_TI_IndexParamVFCCHwPortID, ParamStore::Kind::Param, id, whole);
		addRecord(OMX_TI_IndexParamVFCCHwPortProperties, ParamStore::Kind::Param, props,
			  whole);

		auto info = blank<OMX_PARAM_CTRL_VIDDECODER_INFO>();
		info.videoStandard = OMX_VIDEO_DECODER_STD_1080P_60;
		info.videoDecoderId = OMX_VID_DEC_TVP7002_DRV;
		info.videoSystemId = OMX_VIDEO_DECODER_VIDEO_SYSTEM_AUTO_DETECT;
		addRecord(OMX_TI_IndexParamCTRLVidDecInfo, ParamStore::Kind::Param, info, whole);
	} else {
		auto inst = blank<OMX_PARAM_VFDC_DRIVERINSTID>();
		inst.nDrvInstID = OMX_VIDEO_DISPLAY_ID_HD0;
		inst.eDispVencMode = OMX_DC_MODE_1080P_60;
		addRecord(OMX_TI_IndexParamVFDCDriverInstId, ParamStore::Kind::Param, inst, whole);
	}
}

} // namespace zol::platform
