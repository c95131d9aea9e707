/*
 * Deinterlacer/scaler with two outputs ("OMX.TI.VPSSM3.VFPC.DEIHDUALOUT"):
 * each NV12 picture on input port 0 gives one 4:2:2 interleaved picture on
 * port 16 and one NV12 picture on port 17, each of its port's size,
 * scaled nearest neighbour.  A field (an input of half the output height)
 * therefore comes out line-doubled.  A picture is taken only when every
 * enabled output port has an empty buffer.
 */
#ifndef ZOL_PLATFORM_SCALERCOMPONENT_H
#define ZOL_PLATFORM_SCALERCOMPONENT_H

#include "Component.h"

namespace zol::platform
{

class ScalerComponent : public Component
{
public:
	static constexpr const char *kName = "OMX.TI.VPSSM3.VFPC.DEIHDUALOUT";
	static constexpr OMX_U32 kInput = 0;
	static constexpr OMX_U32 kOutput422 = 16;
	static constexpr OMX_U32 kOutputNv12 = 17;

	explicit ScalerComponent(const FaultPlan &faults);

protected:
	OMX_ERRORTYPE checkPortDefinition(const Port &port,
					  OMX_PARAM_PORTDEFINITIONTYPE &def) override;
	OMX_U32 recordKey(const ParamStore::Entry &entry, const void *record) const override;
	bool work(Clock::time_point now) override;
};

} // namespace zol::platform

#endif
