/*
 * The AAC encoder set up and fed as the audio thread does it: its output is
 * a stream of ADTS frames (or raw access units) that libavcodec decodes to
 * the rate and channels that were set, ending with an end-of-stream event.
 */
#include "OmxTestClient.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cmath>
#include <mutex>
#include <string.h>

namespace
{

using Kind = OmxTestClient::Kind;

// One encoder setup. rateIndex is the sampling-rate index expected in the ADTS header and in the
// raw-mode AudioSpecificConfig.
struct AacCase {
	const char *name;
	OMX_U32 rate;
	OMX_U32 channels;
	OMX_U32 bitRate;
	OMX_AUDIO_AACSTREAMFORMATTYPE format;
	int rateIndex;
};

const AacCase kCases[] = {
	{ "Daemon48k", 48000, 2, 192000, OMX_AUDIO_AACStreamFormatMP4ADTS, 3 },
	{ "BenchDaemon44k", 44100, 2, 160000, OMX_AUDIO_AACStreamFormatMP4ADTS, 4 },
	{ "Mpeg2Adts32kMono", 32000, 1, 64000, OMX_AUDIO_AACStreamFormatMP2ADTS, 5 },
	{ "Raw48k", 48000, 2, 128000, OMX_AUDIO_AACStreamFormatRAW, 3 },
};

// gtest uses this to print a case by its name rather than as raw bytes.
void PrintTo(const AacCase &c, std::ostream *os)
{
	*os << c.name;
}

class OmxAacEncoder : public ::testing::TestWithParam<AacCase>
{
protected:
	// Each parameterised case gets its own OMX_Init/OMX_Deinit pair around the client.
	void SetUp() override { ASSERT_EQ(OMX_Init(), OMX_ErrorNone); }
	void TearDown() override { OMX_Deinit(); }
};

template <typename T>
T rec(OMX_U32 port = 0)
{
	return OmxTestClient::blank<T>(port);
}

/* The settings of the audio thread, each read, changed and written back. */
void configure(OMX_HANDLETYPE h, const AacCase &c)
{
	OMX_PORT_PARAM_TYPE ports{};
	ports.nSize = sizeof(ports);
	ports.nVersion.s.nVersionMajor = 1;
	ports.nVersion.s.nVersionMinor = 1;
	// Declares two audio ports numbered from 0: port 0 takes PCM in and port 1 gives AAC out.
	ports.nPorts = 2;
	ports.nStartPortNumber = 0;
	ASSERT_EQ(OMX_SetParameter(h, OMX_IndexParamAudioInit, &ports), OMX_ErrorNone);

	for (OMX_U32 port : { 0u, 1u }) {
		auto def = rec<OMX_PARAM_PORTDEFINITIONTYPE>(port);
		// Each record is read back first, so only the fields set below differ from the component's
		// current values.
		OMX_GetParameter(h, OMX_IndexParamPortDefinition, &def);
		// A single buffer per port: the test below keeps cycling the same input and output header.
		def.nBufferCountActual = 1;
		def.format.audio.eEncoding = port ? OMX_AUDIO_CodingAAC : OMX_AUDIO_CodingPCM;
		ASSERT_EQ(OMX_SetParameter(h, OMX_IndexParamPortDefinition, &def), OMX_ErrorNone);
	}

	auto pcm = rec<OMX_AUDIO_PARAM_PCMMODETYPE>(0);
	OMX_GetParameter(h, OMX_IndexParamAudioPcm, &pcm);
	pcm.nChannels = c.channels;
	pcm.nSamplingRate = c.rate;
	ASSERT_EQ(OMX_SetParameter(h, OMX_IndexParamAudioPcm, &pcm), OMX_ErrorNone);

	auto aac = rec<OMX_AUDIO_PARAM_AACPROFILETYPE>(1);
	OMX_GetParameter(h, OMX_IndexParamAudioAac, &aac);
	aac.nBitRate = c.bitRate;
	aac.eAACStreamFormat = c.format;
	ASSERT_EQ(OMX_SetParameter(h, OMX_IndexParamAudioAac, &aac), OMX_ErrorNone);
}

struct Decoded {
	int rate = 0;
	int channels = 0;
	int64_t samples = 0;
	double rms = 0;
};

Decoded decode(const std::vector<std::vector<uint8_t>> &units, const AacCase &c)
{
	Decoded d;
	const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_AAC);
	AVCodecContext *ctx = avcodec_alloc_context3(codec);
	// Raw access units carry no headers, so the decoder needs the AudioSpecificConfig. At rate
	// index 3 with 2 channels the two bytes are 0x11 and 0x90.
	if (c.format == OMX_AUDIO_AACStreamFormatRAW) {
		/* AudioSpecificConfig: AAC-LC, rate index, channel configuration. */
		ctx->extradata =
			static_cast<uint8_t *>(av_mallocz(2 + AV_INPUT_BUFFER_PADDING_SIZE));
		ctx->extradata[0] = static_cast<uint8_t>(2 << 3 | c.rateIndex >> 1);
		ctx->extradata[1] = static_cast<uint8_t>((c.rateIndex & 1) << 7 | c.channels << 3);
		ctx->extradata_size = 2;
	}
	avcodec_open2(ctx, codec, nullptr);
	AVPacket *pkt = av_packet_alloc();
	AVFrame *frame = av_frame_alloc();
	double sum = 0;
	auto drain = [&] {
		// Pulls every frame the decoder has ready. The RMS reads data[0] as floats, which only
		// covers the first plane.
		while (avcodec_receive_frame(ctx, frame) == 0) {
			d.rate = frame->sample_rate;
			d.channels = frame->ch_layout.nb_channels;
			d.samples += frame->nb_samples;
			const float *s = reinterpret_cast<const float *>(frame->data[0]);
			for (int i = 0; i < frame->nb_samples; i++)
				sum += s[i] * s[i];
			av_frame_unref(frame);
		}
	};
	for (const auto &u : units) {
		if (u.empty())
			continue;
		av_new_packet(pkt, static_cast<int>(u.size()));
		memcpy(pkt->data, u.data(), u.size());
		avcodec_send_packet(ctx, pkt);
		av_packet_unref(pkt);
		drain();
	}
	// A null packet flushes the decoder so the frames it is still holding are counted.
	avcodec_send_packet(ctx, nullptr);
	drain();
	d.rms = d.samples ? std::sqrt(sum / d.samples) : 0;
	av_frame_free(&frame);
	av_packet_free(&pkt);
	avcodec_free_context(&ctx);
	return d;
}

TEST_P(OmxAacEncoder, EncodesPcmToAacThatDecodes)
{
	const AacCase &c = GetParam();
	OmxTestClient client("OMX.TI.DSP.AUDENC");
	ASSERT_EQ(client.result(), OMX_ErrorNone);
	OMX_HANDLETYPE h = client.handle();
	configure(h, c);

	for (OMX_U32 port : { 0u, 1u }) {
		ASSERT_EQ(OMX_SendCommand(h, OMX_CommandPortEnable, port, nullptr), OMX_ErrorNone);
		ASSERT_TRUE(client.waitCommand(OMX_CommandPortEnable, port));
	}
	OMX_PARAM_PORTDEFINITIONTYPE inDef = client.port(0);
	OMX_PARAM_PORTDEFINITIONTYPE outDef = client.port(1);
	// The input buffer is expected to hold 1024 frames of 16-bit samples, for example 4096 bytes
	// for stereo.
	EXPECT_EQ(inDef.nBufferSize, 1024 * c.channels * 2);

	ASSERT_EQ(OMX_SendCommand(h, OMX_CommandStateSet, OMX_StateIdle, nullptr), OMX_ErrorNone);
	OMX_BUFFERHEADERTYPE *in = nullptr;
	OMX_BUFFERHEADERTYPE *out = nullptr;
	ASSERT_EQ(OMX_AllocateBuffer(h, &in, 0, nullptr, inDef.nBufferSize), OMX_ErrorNone);
	ASSERT_EQ(OMX_AllocateBuffer(h, &out, 1, nullptr, outDef.nBufferSize), OMX_ErrorNone);
	ASSERT_TRUE(client.waitCommand(OMX_CommandStateSet, OMX_StateIdle));

	/* One second of a 440 Hz tone, one buffer at a time, the last one ends the stream. */
	const int64_t total = c.rate;
	int64_t sent = 0;
	std::mutex lock;
	std::vector<std::vector<uint8_t>> units;
	std::vector<OMX_U32> flags;
	auto fill = [&](OMX_BUFFERHEADERTYPE *b) {
		// Each buffer carries up to 1024 frames. At 48000 Hz that gives 46 full buffers and a last
		// one of 896 frames, which carries EOS.
		int64_t frames =
			std::min<int64_t>(inDef.nBufferSize / (2 * c.channels), total - sent);
		for (int64_t i = 0; i < frames; i++) {
			double t = static_cast<double>(sent + i) / c.rate;
			int16_t v = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * t));
			for (OMX_U32 ch = 0; ch < c.channels; ch++) {
				uint8_t *p = b->pBuffer + 2 * (i * c.channels + ch);
				// Samples are written little-endian byte by byte, whatever the host order.
				p[0] = static_cast<uint8_t>(v & 0xFF);
				p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
			}
		}
		sent += frames;
		b->nOffset = 0;
		b->nFilledLen = static_cast<OMX_U32>(frames * 2 * c.channels);
		b->nFlags = sent >= total ? OMX_BUFFERFLAG_EOS : 0;
	};
	client.onEmptyDone = [&](OMX_BUFFERHEADERTYPE *b) {
		// Once the last buffer has been sent, the returned input is kept instead of being queued
		// again.
		if (sent >= total)
			return;
		fill(b);
		OMX_EmptyThisBuffer(h, b);
	};
	client.onFillDone = [&](OMX_BUFFERHEADERTYPE *b) {
		{
			// The fill callback may run on the component's thread, so the units are guarded by the
			// same mutex the final checks take.
			std::lock_guard<std::mutex> guard(lock);
			units.emplace_back(b->pBuffer + b->nOffset,
					   b->pBuffer + b->nOffset + b->nFilledLen);
			flags.push_back(b->nFlags);
		}
		// The output is queued again until it returns carrying EOS.
		if (!(b->nFlags & OMX_BUFFERFLAG_EOS))
			OMX_FillThisBuffer(h, b);
	};

	ASSERT_EQ(OMX_SendCommand(h, OMX_CommandStateSet, OMX_StateExecuting, nullptr),
		  OMX_ErrorNone);
	ASSERT_TRUE(client.waitCommand(OMX_CommandStateSet, OMX_StateExecuting));
	// The first buffers are sent only after Executing is reached; from then on the callbacks keep
	// both buffers moving.
	fill(in);
	ASSERT_EQ(OMX_EmptyThisBuffer(h, in), OMX_ErrorNone);
	ASSERT_EQ(OMX_FillThisBuffer(h, out), OMX_ErrorNone);

	ASSERT_TRUE(client.waitFor([](const auto &rs) {
		for (const auto &r : rs) {
			if (r.kind == Kind::BufferFlag)
				return true;
		}
		return false;
	}));
	for (const auto &r : client.records()) {
		EXPECT_NE(r.kind, Kind::Error);
		if (r.kind == Kind::BufferFlag) {
			// The end-of-stream event must come from the AAC output port.
			EXPECT_EQ(r.data1, 1u);
			EXPECT_EQ(r.data2, static_cast<OMX_U32>(OMX_BUFFERFLAG_EOS));
		}
	}

	ASSERT_EQ(OMX_SendCommand(h, OMX_CommandStateSet, OMX_StateIdle, nullptr), OMX_ErrorNone);
	ASSERT_TRUE(client.waitCommand(OMX_CommandStateSet, OMX_StateIdle, 2));
	ASSERT_EQ(OMX_SendCommand(h, OMX_CommandStateSet, OMX_StateLoaded, nullptr), OMX_ErrorNone);
	// Both buffers are freed before waiting, because the move from Idle to Loaded completes only
	// once every buffer is freed.
	EXPECT_EQ(OMX_FreeBuffer(h, 0, in), OMX_ErrorNone);
	EXPECT_EQ(OMX_FreeBuffer(h, 1, out), OMX_ErrorNone);
	ASSERT_TRUE(client.waitCommand(OMX_CommandStateSet, OMX_StateLoaded));

	std::lock_guard<std::mutex> guard(lock);
	// Expects at least one unit per 1024-frame input buffer, for example 46 at 48000 Hz.
	ASSERT_GE(units.size(), static_cast<size_t>(total / 1024));
	EXPECT_TRUE(flags.back() & OMX_BUFFERFLAG_EOS);
	bool adts = c.format != OMX_AUDIO_AACStreamFormatRAW;
	for (size_t i = 0; i < units.size(); i++) {
		const auto &u = units[i];
		if (u.empty())
			continue;
		SCOPED_TRACE(i);
		// The mask 0xF6 tests the 12-bit sync and the layer bits, leaving the ID bit (0x08) and
		// the protection_absent bit (0x01) to be checked separately. Raw output must never look
		// like this.
		bool sync = u.size() >= 7 && u[0] == 0xFF && (u[1] & 0xF6) == 0xF0;
		EXPECT_EQ(sync, adts);
		if (!adts)
			continue;
		// The ID bit is set for MPEG-2 ADTS and clear for MPEG-4 ADTS.
		EXPECT_EQ(u[1] & 0x08, c.format == OMX_AUDIO_AACStreamFormatMP2ADTS ? 0x08 : 0);
		EXPECT_EQ(u[1] & 0x01, 1) << "no CRC";
		EXPECT_EQ(u[2] >> 6, 1) << "AAC-LC";
		EXPECT_EQ((u[2] >> 2) & 0xF, c.rateIndex);
		EXPECT_EQ(static_cast<OMX_U32>((u[2] & 1) << 2 | u[3] >> 6), c.channels);
		// The 13-bit frame length spans bytes 3 to 5 and must equal the unit's size, so every
		// output buffer holds exactly one ADTS frame.
		uint32_t length = (u[3] & 0x3) << 11 | u[4] << 3 | u[5] >> 5;
		EXPECT_EQ(length, u.size());
	}

	Decoded d = decode(units, c);
	EXPECT_EQ(d.rate, static_cast<int>(c.rate));
	EXPECT_EQ(d.channels, static_cast<int>(c.channels));
	EXPECT_GE(d.samples, total);
	// Allows up to two extra 1024-sample frames of encoder delay and padding.
	EXPECT_LE(d.samples, total + 2 * 1024);
	/* 8000 / 32768 of full scale, as a sine: about 0.17 RMS. */
	EXPECT_NEAR(d.rms, 8000.0 / 32768 / std::sqrt(2.0), 0.05);
}

INSTANTIATE_TEST_SUITE_P(Formats, OmxAacEncoder, ::testing::ValuesIn(kCases),
			 [](const auto &info) { return std::string(info.param.name); });

TEST(OmxAacEncoderSettings, RefusesWhatItCannotEncode)
{
	// This test has no fixture, so it does its own OMX_Init and Deinit and frees the handle before
	// Deinit.
	ASSERT_EQ(OMX_Init(), OMX_ErrorNone);
	OmxTestClient client("OMX.TI.DSP.AUDENC");
	OMX_HANDLETYPE h = client.handle();

	auto pcm = rec<OMX_AUDIO_PARAM_PCMMODETYPE>(0);
	OMX_GetParameter(h, OMX_IndexParamAudioPcm, &pcm);
	// A rate that is not a standard AAC rate must be refused.
	pcm.nSamplingRate = 12345;
	EXPECT_EQ(OMX_SetParameter(h, OMX_IndexParamAudioPcm, &pcm), OMX_ErrorUnsupportedSetting);

	auto aac = rec<OMX_AUDIO_PARAM_AACPROFILETYPE>(1);
	OMX_GetParameter(h, OMX_IndexParamAudioAac, &aac);
	// The AAC record's sample rate is expected to be refused when set directly on the output.
	aac.nSampleRate = 44100;
	EXPECT_EQ(OMX_SetParameter(h, OMX_IndexParamAudioAac, &aac), OMX_ErrorUnsupportedSetting);
	// The record is re-read so that the stream format is the only field that differs.
	OMX_GetParameter(h, OMX_IndexParamAudioAac, &aac);
	aac.eAACStreamFormat = OMX_AUDIO_AACStreamFormatADIF;
	EXPECT_EQ(OMX_SetParameter(h, OMX_IndexParamAudioAac, &aac), OMX_ErrorUnsupportedSetting);

	auto wrongPort = rec<OMX_AUDIO_PARAM_PCMMODETYPE>(1);
	// The PCM record exists only for input port 0; asking for it on port 1 must fail.
	EXPECT_EQ(OMX_GetParameter(h, OMX_IndexParamAudioPcm, &wrongPort), OMX_ErrorBadPortIndex);
	client.freeHandle();
	OMX_Deinit();
}

} // namespace
