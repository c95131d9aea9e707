/*
 * AAC encoder ("OMX.TI.DSP.AUDENC"): interleaved 16-bit PCM given on input
 * port 0 (nFilledLen bytes from pBuffer + nOffset, any amount) is encoded
 * to AAC-LC by libavcodec; output port 1 gives one access unit per buffer,
 * with an ADTS header when the stream format is one of the ADTS formats
 * and raw otherwise.  Channels and sample rate are those of the PCM
 * parameters (the AAC record follows them); the bit rate is the AAC
 * record's.  An input buffer flagged end of stream drains the encoder and
 * the last access unit carries the flag.
 */
#ifndef ZOL_PLATFORM_AUDIOENCODERCOMPONENT_H
#define ZOL_PLATFORM_AUDIOENCODERCOMPONENT_H

#include "AacEncoder.h"
#include "Component.h"

#include <deque>

namespace zol::platform
{

class AudioEncoderComponent : public Component
{
public:
	static constexpr const char *kName = "OMX.TI.DSP.AUDENC";
	static constexpr OMX_U32 kInput = 0;
	static constexpr OMX_U32 kOutput = 1;

	explicit AudioEncoderComponent(const FaultPlan &faults);

protected:
	OMX_ERRORTYPE checkPortDefinition(const Port &port,
					  OMX_PARAM_PORTDEFINITIONTYPE &def) override;
	OMX_ERRORTYPE checkRecord(OMX_INDEXTYPE index, void *record) override;
	void recordChanged(OMX_INDEXTYPE index, const void *record) override;
	OMX_ERRORTYPE onExecute() override;
	void onStop() override;
	bool work(Clock::time_point now) override;

private:
	struct Unit {
		std::vector<uint8_t> bytes;
		bool eos;
	};

	static OMX_U32 inputSize(OMX_U32 channels);
	static OMX_U32 outputSize(OMX_U32 channels);

	void encodeOne();
	void deliverOne();

	AacEncoder aac_;
	std::deque<Unit> units_;
	int channels_ = 2;
	int sampleRate_ = 48000;
	int bitRate_ = 128000;
	int rateIndex_ = 3;
	OMX_AUDIO_AACSTREAMFORMATTYPE format_ = OMX_AUDIO_AACStreamFormatMP4ADTS;
	uint64_t unitsOut_ = 0;
};

} // namespace zol::platform

#endif
