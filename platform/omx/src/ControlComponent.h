/*
 * A component without ports that only takes settings and follows the state
 * changes: the video-decoder control ("OMX.TI.VPSSM3.CTRL.TVP") and the
 * display controller ("OMX.TI.VPSSM3.CTRL.DC").
 */
#ifndef ZOL_PLATFORM_CONTROLCOMPONENT_H
#define ZOL_PLATFORM_CONTROLCOMPONENT_H

#include "Component.h"

namespace zol::platform
{

class ControlComponent : public Component
{
public:
	static constexpr const char *kDecoderControlName = "OMX.TI.VPSSM3.CTRL.TVP";
	static constexpr const char *kDisplayControllerName = "OMX.TI.VPSSM3.CTRL.DC";

	ControlComponent(const char *name, const FaultPlan &faults);
};

} // namespace zol::platform

#endif
