/*
 * Display ("OMX.TI.VPSSM3.VFDC"): at each refresh of the display mode set
 * through OMX_TI_IndexParamVFDCDriverInstId (60 Hz unless the mode says 50
 * or 30), the oldest 4:2:2 picture given to input port 0 is shown and
 * handed back with its filled length as it came.  A picture flagged end of
 * stream is reported with an OMX_EventBufferFlag event on port 0.
 */
#ifndef ZOL_PLATFORM_DISPLAYCOMPONENT_H
#define ZOL_PLATFORM_DISPLAYCOMPONENT_H

#include "Component.h"

namespace zol::platform
{

class DisplayComponent : public Component
{
public:
	static constexpr const char *kName = "OMX.TI.VPSSM3.VFDC";

	explicit DisplayComponent(const FaultPlan &faults);

protected:
	OMX_ERRORTYPE checkPortDefinition(const Port &port,
					  OMX_PARAM_PORTDEFINITIONTYPE &def) override;
	OMX_ERRORTYPE onExecute() override;
	bool work(Clock::time_point now) override;

private:
	Clock::duration refreshPeriod();

	Clock::time_point next_;
};

} // namespace zol::platform

#endif
