/*
 * H.264 encoder ("OMX.TI.DUCATI.VIDENC"): each NV12 picture on input port 0
 * becomes one access unit on output port 1, encoded by libx264 with the
 * profile, level, rate control, bit rate, frame rate, entropy coding,
 * transform size and NAL masks that are set.  The picture size is that of
 * the input port.  Output buffers carry OMX_BUFFERFLAG_ENDOFFRAME, and
 * OMX_BUFFERFLAG_SYNCFRAME on IDR pictures.
 */
#ifndef ZOL_PLATFORM_ENCODERCOMPONENT_H
#define ZOL_PLATFORM_ENCODERCOMPONENT_H

#include "Component.h"
#include "H264Encoder.h"

#include <deque>

namespace zol::platform
{

class EncoderComponent : public Component
{
public:
	static constexpr const char *kName = "OMX.TI.DUCATI.VIDENC";
	static constexpr OMX_U32 kInput = 0;
	static constexpr OMX_U32 kOutput = 1;

	explicit EncoderComponent(const FaultPlan &faults);

protected:
	OMX_ERRORTYPE checkPortDefinition(const Port &port,
					  OMX_PARAM_PORTDEFINITIONTYPE &def) override;
	OMX_ERRORTYPE checkRecord(OMX_INDEXTYPE index, void *record) override;
	OMX_ERRORTYPE onExecute() override;
	void onStop() override;
	bool work(Clock::time_point now) override;

private:
	struct Coded {
		std::vector<uint8_t> bytes;
		bool idr;
		bool eos;
		OMX_TICKS stamp;
	};

	void encodeOne();
	void deliverOne();

	H264Encoder encoder_;
	std::deque<Coded> coded_;
};

} // namespace zol::platform

#endif
