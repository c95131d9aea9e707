/*
 * Wraps AacEncoder in the Component framework. encodeOne pushes each PCM buffer from input port 0
 * into the encoder and queues the access units it yields in units_. deliverOne then copies one
 * unit into each output buffer, adding an ADTS header when the stream format asks for one. The PCM
 * record governs: checkRecord holds the AAC record to the PCM channels and rate, and recordChanged
 * carries PCM changes into the AAC record and both buffer sizes. onExecute copies the settings and
 * opens the encoder; onStop closes it and drops the queued units.
 */
#include "AudioEncoderComponent.h"

#include "Adts.h"

#include <string.h>

namespace zol::platform
{

namespace
{

constexpr OMX_U32 kMaxChannels = 6;
constexpr int kAacLc = 2;
/* An access unit holds at most 6144 bits per channel. */
constexpr OMX_U32 kMaxUnitPerChannel = 768;
/* Coded units waiting for output buffers before input is held back. */
constexpr size_t kMaxWaiting = 4;

bool isAdts(OMX_AUDIO_AACSTREAMFORMATTYPE format)
{
	return format == OMX_AUDIO_AACStreamFormatMP2ADTS ||
	       format == OMX_AUDIO_AACStreamFormatMP4ADTS;
}

} // namespace

OMX_U32 AudioEncoderComponent::inputSize(OMX_U32 channels)
{
	// One access unit's worth of interleaved 16-bit samples: 1024 × 2 channels × 2 bytes = 4096
	// bytes for stereo.
	return AacEncoder::kFrameSamples * channels * 2;
}

OMX_U32 AudioEncoderComponent::outputSize(OMX_U32 channels)
{
	// The worst-case unit plus 64 bytes, enough room for the 7-byte ADTS header; stereo gives 768
	// × 2 + 64 = 1600 bytes.
	return kMaxUnitPerChannel * channels + 64;
}

AudioEncoderComponent::AudioEncoderComponent(const FaultPlan &faults) : Component(kName, faults)
{
	Port &in = addPort(kInput, OMX_DirInput, OMX_PortDomainAudio);
	in.definition().format.audio.eEncoding = OMX_AUDIO_CodingPCM;
	in.definition().nBufferCountActual = 1;
	in.definition().nBufferCountMin = 1;
	// Both ports start sized for the stereo default of the PCM record added below; recordChanged
	// resizes them when the channel count changes.
	in.definition().nBufferSize = inputSize(2);

	Port &out = addPort(kOutput, OMX_DirOutput, OMX_PortDomainAudio);
	out.definition().format.audio.eEncoding = OMX_AUDIO_CodingAAC;
	out.definition().nBufferCountActual = 1;
	out.definition().nBufferCountMin = 1;
	out.definition().nBufferSize = outputSize(2);

	auto ports = blank<OMX_PORT_PARAM_TYPE>();
	ports.nPorts = 2;
	ports.nStartPortNumber = 0;
	params_.add(OMX_IndexParamAudioInit, ParamStore::Kind::Param, &ports, sizeof(ports),
		    { ParamStore::kComponentKey });

	auto pcm = blank<OMX_AUDIO_PARAM_PCMMODETYPE>();
	pcm.nChannels = 2;
	pcm.eNumData = OMX_NumericalDataSigned;
	pcm.eEndian = OMX_EndianLittle;
	pcm.bInterleaved = OMX_TRUE;
	pcm.nBitPerSample = 16;
	pcm.nSamplingRate = 48000;
	pcm.ePCMMode = OMX_AUDIO_PCMModeLinear;
	pcm.eChannelMapping[0] = OMX_AUDIO_ChannelLF;
	pcm.eChannelMapping[1] = OMX_AUDIO_ChannelRF;
	addRecord(OMX_IndexParamAudioPcm, ParamStore::Kind::Param, pcm, { kInput });

	auto aac = blank<OMX_AUDIO_PARAM_AACPROFILETYPE>();
	aac.nChannels = 2;
	aac.nSampleRate = 48000;
	aac.nBitRate = 128000;
	aac.nFrameLength = AacEncoder::kFrameSamples;
	aac.eAACProfile = OMX_AUDIO_AACObjectLC;
	aac.eAACStreamFormat = OMX_AUDIO_AACStreamFormatMP4ADTS;
	aac.eChannelMode = OMX_AUDIO_ChannelModeStereo;
	addRecord(OMX_IndexParamAudioAac, ParamStore::Kind::Param, aac, { kOutput });
}

OMX_ERRORTYPE AudioEncoderComponent::checkPortDefinition(const Port &port,
							 OMX_PARAM_PORTDEFINITIONTYPE &def)
{
	OMX_AUDIO_PARAM_PCMMODETYPE pcm{};
	// Both ports are sized from the PCM record's current channel count, because the output's worst
	// case depends on it too.
	params_.get(OMX_IndexParamAudioPcm, kInput, &pcm);
	if (port.index() == kInput) {
		if (def.format.audio.eEncoding != OMX_AUDIO_CodingPCM)
			return OMX_ErrorUnsupportedSetting;
		// Zero asks for the default of one access unit. Any other size is accepted down to one
		// interleaved sample frame (2 bytes × channels), because push takes any amount.
		if (def.nBufferSize == 0)
			def.nBufferSize = inputSize(pcm.nChannels);
		else if (def.nBufferSize < 2 * pcm.nChannels)
			def.nBufferSize = 2 * pcm.nChannels;
		return OMX_ErrorNone;
	}
	if (def.format.audio.eEncoding != OMX_AUDIO_CodingAAC)
		return OMX_ErrorUnsupportedSetting;
	OMX_U32 need = outputSize(pcm.nChannels);
	// Output buffers are only ever raised to the worst-case unit size, never refused, so that a
	// unit of that size fits.
	if (def.nBufferSize < need)
		def.nBufferSize = need;
	return OMX_ErrorNone;
}

OMX_ERRORTYPE AudioEncoderComponent::checkRecord(OMX_INDEXTYPE index, void *record)
{
	switch (index) {
	case OMX_IndexParamAudioInit: {
		/* The ports are fixed; writing them back as they are is fine. */
		auto *r = static_cast<OMX_PORT_PARAM_TYPE *>(record);
		return r->nPorts == 2 && r->nStartPortNumber == 0 ? OMX_ErrorNone
								  : OMX_ErrorUnsupportedSetting;
	}
	case OMX_IndexParamAudioPcm: {
		auto *r = static_cast<OMX_AUDIO_PARAM_PCMMODETYPE *>(record);
		// The rate must be one that has an ADTS index, because the header carries the index and
		// not the rate itself.
		if (r->nChannels < 1 || r->nChannels > kMaxChannels ||
		    Adts::sampleRateIndex(r->nSamplingRate) < 0 || r->nBitPerSample != 16 ||
		    r->eNumData != OMX_NumericalDataSigned || r->eEndian != OMX_EndianLittle ||
		    r->bInterleaved != OMX_TRUE || r->ePCMMode != OMX_AUDIO_PCMModeLinear)
			return OMX_ErrorUnsupportedSetting;
		return OMX_ErrorNone;
	}
	case OMX_IndexParamAudioAac: {
		auto *r = static_cast<OMX_AUDIO_PARAM_AACPROFILETYPE *>(record);
		OMX_AUDIO_PARAM_PCMMODETYPE pcm{};
		params_.get(OMX_IndexParamAudioPcm, kInput, &pcm);
		/* No resampling or remixing: the output follows the input. */
		if (r->nChannels != pcm.nChannels || r->nSampleRate != pcm.nSamplingRate)
			return OMX_ErrorUnsupportedSetting;
		if (r->eAACProfile != OMX_AUDIO_AACObjectLC)
			return OMX_ErrorUnsupportedSetting;
		if (!isAdts(r->eAACStreamFormat) &&
		    r->eAACStreamFormat != OMX_AUDIO_AACStreamFormatRAW)
			return OMX_ErrorUnsupportedSetting;
		// The bit rate is capped at 6 bits per sample per channel: 48000 Hz stereo allows at most
		// 6 × 48000 × 2 = 576000.
		if (r->nBitRate < 8000 || r->nBitRate > 6 * r->nSampleRate * r->nChannels)
			return OMX_ErrorUnsupportedSetting;
		return OMX_ErrorNone;
	}
	default:
		return OMX_ErrorNone;
	}
}

void AudioEncoderComponent::recordChanged(OMX_INDEXTYPE index, const void *record)
{
	if (index != OMX_IndexParamAudioPcm)
		return;
	const auto *pcm = static_cast<const OMX_AUDIO_PARAM_PCMMODETYPE *>(record);
	// The AAC record is written in place, without going through checkRecord, so it keeps matching
	// the new PCM record. Its bit rate is lowered to the same upper limit checkRecord enforces;
	// mono at 44100 Hz caps it at 264600.
	auto *aac = reinterpret_cast<OMX_AUDIO_PARAM_AACPROFILETYPE *>(
		params_.record(OMX_IndexParamAudioAac, kOutput));
	aac->nChannels = pcm->nChannels;
	aac->nSampleRate = pcm->nSamplingRate;
	aac->eChannelMode =
		pcm->nChannels == 1 ? OMX_AUDIO_ChannelModeMono : OMX_AUDIO_ChannelModeStereo;
	if (aac->nBitRate > 6 * aac->nSampleRate * aac->nChannels)
		aac->nBitRate = 6 * aac->nSampleRate * aac->nChannels;
	findPort(kInput)->definition().nBufferSize = inputSize(pcm->nChannels);
	findPort(kOutput)->definition().nBufferSize = outputSize(pcm->nChannels);
}

OMX_ERRORTYPE AudioEncoderComponent::onExecute()
{
	// The settings are copied once on entry to Executing; encodeOne and deliverOne use these
	// copies, not the stored records.
	auto pcm = record<OMX_AUDIO_PARAM_PCMMODETYPE>(OMX_IndexParamAudioPcm, kInput);
	auto aac = record<OMX_AUDIO_PARAM_AACPROFILETYPE>(OMX_IndexParamAudioAac, kOutput);
	channels_ = static_cast<int>(pcm.nChannels);
	sampleRate_ = static_cast<int>(pcm.nSamplingRate);
	bitRate_ = static_cast<int>(aac.nBitRate);
	rateIndex_ = Adts::sampleRateIndex(pcm.nSamplingRate);
	format_ = aac.eAACStreamFormat;
	// unitsOut_ restarts at zero so output time stamps begin at 0 on each entry to Executing.
	unitsOut_ = 0;
	units_.clear();
	return aac_.open(channels_, sampleRate_, bitRate_) ? OMX_ErrorNone
							   : OMX_ErrorInsufficientResources;
}

void AudioEncoderComponent::onStop()
{
	aac_.close();
	units_.clear();
}

bool AudioEncoderComponent::work(Clock::time_point now)
{
	(void)now;
	// Delivery comes first, so queued units leave before more input is encoded. Input is held back
	// once kMaxWaiting units are waiting, which bounds the queue when output buffers come back
	// slowly.
	if (!units_.empty() && hasBuffer(kOutput)) {
		deliverOne();
		return true;
	}
	if (units_.size() < kMaxWaiting && hasBuffer(kInput)) {
		encodeOne();
		return true;
	}
	return false;
}

void AudioEncoderComponent::encodeOne()
{
	OMX_BUFFERHEADERTYPE *h = takeBuffer(kInput);
	bool eos = h->nFlags & OMX_BUFFERFLAG_EOS;

	bool ok = aac_.push(h->pBuffer + h->nOffset, h->nFilledLen);
	if (ok && eos)
		ok = aac_.drain();
	// A failed push or drain raises a stream error, but the input buffer is still returned and any
	// units already produced are still queued.
	if (!ok)
		event(OMX_EventError, static_cast<OMX_U32>(OMX_ErrorStreamCorrupt), 0);
	while (aac_.hasUnit())
		units_.push_back({ aac_.popUnit(), false });
	// End of stream always yields a flagged unit. If the drain produced nothing, an empty unit is
	// queued, and it goes out as a zero-length buffer.
	if (eos) {
		if (units_.empty())
			units_.push_back({ {}, true });
		units_.back().eos = true;
		/* A new stream may follow on the same component. */
		aac_.open(channels_, sampleRate_, bitRate_);
	}
	returnBuffer(kInput, h);
}

void AudioEncoderComponent::deliverOne()
{
	Unit u = std::move(units_.front());
	units_.pop_front();
	OMX_BUFFERHEADERTYPE *h = takeBuffer(kOutput);

	// An empty unit gets no header, so an end-of-stream marker stays zero bytes long.
	bool adts = isAdts(format_) && !u.bytes.empty();
	uint32_t size = static_cast<uint32_t>(u.bytes.size()) + (adts ? Adts::kHeaderSize : 0);
	h->nOffset = 0;
	h->nFilledLen = 0;
	// A unit too large for the buffer or for the 13-bit ADTS length is dropped. The buffer then
	// goes out empty with an overflow error, but still carries its time stamp and flags.
	if (size <= h->nAllocLen && (!adts || size <= Adts::kMaxFrame)) {
		uint8_t *p = h->pBuffer;
		if (adts) {
			Adts::header(p, format_ == OMX_AUDIO_AACStreamFormatMP2ADTS, kAacLc,
				     rateIndex_, channels_, size);
			p += Adts::kHeaderSize;
		}
		if (!u.bytes.empty())
			memcpy(p, u.bytes.data(), u.bytes.size());
		h->nFilledLen = size;
	} else {
		event(OMX_EventError, static_cast<OMX_U32>(OMX_ErrorOverflow), 0);
	}
	// The time stamp is in microseconds and counts units delivered: unit 3 at 48000 Hz gets 3 ×
	// 1024 × 1000000 / 48000 = 64000. Empty and overflowed units are counted too.
	h->nTimeStamp = static_cast<OMX_TICKS>(unitsOut_ * AacEncoder::kFrameSamples * 1000000 /
					       static_cast<uint64_t>(sampleRate_));
	unitsOut_++;
	h->nTickCount = 0;
	h->nFlags = OMX_BUFFERFLAG_ENDOFFRAME;
	// finishFrame counts this unit for the fault plan; when it returns true, this unit carries end
	// of stream as if input had ended.
	bool endByFault = finishFrame();
	if (endByFault || u.eos)
		h->nFlags |= OMX_BUFFERFLAG_EOS;
	// The flags are copied before returnBuffer hands the header back, so the event below does not
	// read the header afterwards.
	OMX_U32 flags = h->nFlags;
	returnBuffer(kOutput, h);
	if (flags & OMX_BUFFERFLAG_EOS)
		event(OMX_EventBufferFlag, kOutput, OMX_BUFFERFLAG_EOS);
}

} // namespace zol::platform
