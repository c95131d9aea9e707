/*
 * Video capture ("OMX.TI.VPSSM3.VFCC"): output port 0 gives NV12 pictures
 * of the port's size with the moving test pattern.  Source frames come at
 * the frame interval of the last capture configuration of the VPSS M3;
 * frames whose bit is set in the frame-skip mask are dropped, as are all
 * while the configuration says no video is detected, and any that find no
 * empty buffer.  With an interlaced hardware port each picture is one
 * field of half the port's height, top and bottom fields alternating.
 */
#ifndef ZOL_PLATFORM_CAPTURECOMPONENT_H
#define ZOL_PLATFORM_CAPTURECOMPONENT_H

#include "Component.h"

#include <OMX_TI_Video.h>

namespace zol::platform
{

class CaptureComponent : public Component
{
public:
	static constexpr const char *kName = "OMX.TI.VPSSM3.VFCC";

	explicit CaptureComponent(const FaultPlan &faults);

	/* The hardware port's start settings, which the decoder control shares. */
	static void hwPortDefaults(OMX_PARAM_VFCC_HWPORT_ID *id,
				   OMX_PARAM_VFCC_HWPORT_PROPERTIES *props);

protected:
	OMX_ERRORTYPE checkPortDefinition(const Port &port,
					  OMX_PARAM_PORTDEFINITIONTYPE &def) override;
	OMX_ERRORTYPE onExecute() override;
	bool work(Clock::time_point now) override;

private:
	void deliver();

	Clock::time_point next_;
	uint64_t sourceFrames_ = 0;
	OMX_TICKS stamp_ = 0;
	uint32_t delivered_ = 0;
	bool ended_ = false;
};

} // namespace zol::platform

#endif
