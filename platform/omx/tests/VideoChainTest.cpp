/*
 * The video chain as the media daemon runs it: what the encoder gives is a
 * real H.264 stream of the configured size, profile and level, and what
 * goes to the display is the capture's test picture, line-doubled when the
 * input is interlaced.
 */
#include "VideoChain.h"

#include "CheckedBuild.h"
#include "TestPattern.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <string.h>

namespace
{

using zol::platform::TestPattern;

class OmxVideoChain : public ::testing::Test
{
protected:
	// Each test gets its own OMX core, initialised here and released in TearDown.
	void SetUp() override { ASSERT_EQ(OMX_Init(), OMX_ErrorNone); }
	void TearDown() override { OMX_Deinit(); }
};

struct Decoded {
	int frames = 0;
	int width = 0;
	int height = 0;
	/* Luma of the first picture. */
	std::vector<uint8_t> firstLuma;
	int firstStride = 0;
};

// Each unit is sent as one packet and output is drained after it; the final null packet flushes
// any pictures the decoder still holds.
Decoded decode(const std::vector<std::vector<uint8_t>> &units)
{
	Decoded d;
	const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_H264);
	AVCodecContext *ctx = avcodec_alloc_context3(codec);
	avcodec_open2(ctx, codec, nullptr);
	AVPacket *pkt = av_packet_alloc();
	AVFrame *frame = av_frame_alloc();

	auto drain = [&] {
		while (avcodec_receive_frame(ctx, frame) == 0) {
			// Only the first decoded picture's size and luma are kept; every later one is just
			// counted.
			if (d.frames++ == 0) {
				d.width = frame->width;
				d.height = frame->height;
				d.firstStride = frame->linesize[0];
				// The copy covers linesize * height bytes, so it includes any row padding and is
				// read with firstStride.
				d.firstLuma.assign(frame->data[0],
						   frame->data[0] +
							   frame->linesize[0] * frame->height);
			}
			av_frame_unref(frame);
		}
	};
	for (const auto &u : units) {
		av_new_packet(pkt, static_cast<int>(u.size()));
		memcpy(pkt->data, u.data(), u.size());
		avcodec_send_packet(ctx, pkt);
		av_packet_unref(pkt);
		drain();
	}
	avcodec_send_packet(ctx, nullptr);
	drain();
	av_frame_free(&frame);
	av_packet_free(&pkt);
	avcodec_free_context(&ctx);
	return d;
}

/* The NAL units of one access unit, each as its bytes after the start code. */
std::vector<std::vector<uint8_t>> nalUnits(const std::vector<uint8_t> &au)
{
	std::vector<std::vector<uint8_t>> nals;
	size_t i = 0;
	// Matches a three-byte 00 00 01 start code; a four-byte one is found at its last three bytes.
	auto startAt = [&](size_t k) {
		return k + 3 <= au.size() && au[k] == 0 && au[k + 1] == 0 && au[k + 2] == 1;
	};
	// Bytes before the first start code are skipped.
	while (i < au.size() && !startAt(i))
		i++;
	while (i < au.size()) {
		size_t begin = i + 3;
		size_t end = begin;
		while (end < au.size() && !startAt(end))
			end++;
		size_t last = end;
		// Trailing zeros are trimmed only when another start code follows, which removes the
		// leading 00 of a four-byte start code; the last NAL keeps its trailing bytes.
		while (last > begin && au[last - 1] == 0 && end < au.size())
			last--;
		nals.emplace_back(au.begin() + begin, au.begin() + last);
		i = end;
	}
	return nals;
}

/* What the scaler must make of capture picture `number`. */
std::vector<uint8_t> expected422(uint32_t w, uint32_t h, uint32_t number, bool interlaced)
{
	// An interlaced source is drawn as one field of h / 2 lines whose parity is number % 2; a
	// progressive one as a full frame, with -1 passed instead of a parity.
	uint32_t lines = interlaced ? h / 2 : h;
	std::vector<uint8_t> nv12(static_cast<size_t>(w) * lines * 3 / 2);
	TestPattern::drawNv12(nv12.data(), nv12.data() + static_cast<size_t>(w) * lines, w, h, w,
			      number, interlaced ? static_cast<int>(number % 2) : -1);
	std::vector<uint8_t> out(static_cast<size_t>(w) * h * 2);
	for (uint32_t y = 0; y < h; y++) {
		uint32_t sy = interlaced ? y / 2 : y;
		const uint8_t *ly = nv12.data() + static_cast<size_t>(sy) * w;
		// The NV12 chroma row for luma row sy is sy / 2, and its bytes alternate Cb and Cr, so
		// lc[x] gives the pixel's 4:2:2 chroma byte.
		const uint8_t *lc = nv12.data() + static_cast<size_t>(w) * lines +
				    static_cast<size_t>(sy / 2) * w;
		uint8_t *o = out.data() + static_cast<size_t>(y) * 2 * w;
		for (uint32_t x = 0; x < w; x++) {
			o[2 * x] = ly[x];
			o[2 * x + 1] = lc[x];
		}
	}
	return out;
}

struct ChainCase {
	const char *name;
	ChainOptions options;
	int profileIdc;
	int levelIdc;
};

// Lets gtest print a case as its name only.
void PrintTo(const ChainCase &c, std::ostream *os)
{
	*os << c.name;
}

/*
 * The thread checker's build makes the 1920x1080 chains in 17 s on their
 * own, and took over 40 s beside five more tests on a busy host.
 */
constexpr std::chrono::seconds kRunLimit{ 40 * kCheckedScale };

class OmxVideoChainCase : public OmxVideoChain, public ::testing::WithParamInterface<ChainCase>
{
};

TEST_P(OmxVideoChainCase, EncodesTheTestPictureAndShowsItOnTheDisplay)
{
	const ChainCase &cc = GetParam();
	const ChainOptions &o = cc.options;
	VideoChain chain(o);
	// A failed build prints the errors that fail() recorded.
	ASSERT_TRUE(chain.build()) << ::testing::PrintToString(chain.errors());
	ASSERT_TRUE(chain.run(kRunLimit));
	chain.teardown();
	EXPECT_TRUE(chain.errors().empty()) << ::testing::PrintToString(chain.errors());

	const auto &units = chain.units();
	// The encoder callback stops at exactly o.frames units.
	ASSERT_EQ(units.size(), o.frames);

	/* Every picture carries its parameter sets, as the NAL masks ask. */
	for (size_t i = 0; i < units.size(); i++) {
		auto nals = nalUnits(units[i]);
		ASSERT_GE(nals.size(), 3u) << "unit " << i;
		// nals[k][0] is the NAL header byte; each unit has to begin with NAL types 7 and 8.
		EXPECT_EQ(nals[0][0] & 0x1F, 7) << "unit " << i;
		EXPECT_EQ(nals[1][0] & 0x1F, 8) << "unit " << i;
		EXPECT_TRUE(chain.unitFlags()[i] & OMX_BUFFERFLAG_ENDOFFRAME);
	}
	EXPECT_TRUE(chain.unitFlags()[0] & OMX_BUFFERFLAG_SYNCFRAME);
	const std::vector<uint8_t> sps = nalUnits(units[0])[0];
	// Byte 1 after the NAL header byte is profile_idc and byte 3 is level_idc, e.g. 77 and 41 for
	// Main 4.1.
	EXPECT_EQ(sps[1], cc.profileIdc);
	EXPECT_EQ(sps[3], cc.levelIdc);

	Decoded d = decode(units);
	EXPECT_EQ(d.frames, static_cast<int>(o.frames));
	EXPECT_EQ(d.width, static_cast<int>(o.width));
	EXPECT_EQ(d.height, static_cast<int>(o.height));
	/* The bars survive the encoding. */
	for (int bar = 0; bar < 8; bar++) {
		// Samples the centre of each of eight bars at a quarter of the height, e.g. x = 80 and y =
		// 180 for bar 0 at 1280x720.
		uint32_t x = (2 * bar + 1) * o.width / 16;
		uint32_t y = o.height / 4;
		int got = d.firstLuma[static_cast<size_t>(y) * d.firstStride + x];
		EXPECT_NEAR(got, TestPattern::kBars[bar].y, 12) << "bar " << bar;
	}

	/* The display gets the capture's pictures, in order. */
	const auto &pictures = chain.pictures422();
	ASSERT_EQ(pictures.size(), o.keep422);
	for (uint32_t k = 0; k < pictures.size(); k++) {
		SCOPED_TRACE(k);
		ASSERT_EQ(pictures[k].size(), static_cast<size_t>(o.width) * o.height * 2);
		EXPECT_TRUE(pictures[k] == expected422(o.width, o.height, k, o.interlaced));
		const uint8_t *row =
			pictures[k].data() + static_cast<size_t>(o.height / 4) * o.width * 2;
		for (int bar = 0; bar < 8; bar++) {
			// x is made even so that row[2x] is the pair's first luma sample, row[2x + 1] its Cb
			// and row[2x + 3] its Cr; e.g. bar 0 at 1920 gives x = 120.
			uint32_t x = ((2 * bar + 1) * o.width / 16) & ~1u;
			EXPECT_EQ(row[2 * x], TestPattern::kBars[bar].y);
			EXPECT_EQ(row[2 * x + 1], TestPattern::kBars[bar].cb);
			EXPECT_EQ(row[2 * x + 3], TestPattern::kBars[bar].cr);
		}
		if (k > 0) {
			// Successive pictures have to differ, so the capture is not repeating a picture.
			EXPECT_FALSE(pictures[k] == pictures[k - 1]);
		}
		if (!o.interlaced)
			continue;
		size_t line = static_cast<size_t>(o.width) * 2;
		// Each even line must equal the line below it, which is the line doubling of a field.
		for (uint32_t y = 0; y + 1 < o.height; y += 2)
			ASSERT_EQ(memcmp(pictures[k].data() + y * line,
					 pictures[k].data() + (y + 1) * line, line),
				  0)
				<< "line " << y;
	}
}

ChainCase chainCase(const char *name, uint32_t w, uint32_t h, bool interlaced, uint32_t rate,
		    bool bench, size_t frames, int profile, int level)
{
	ChainOptions o;
	o.width = w;
	o.height = h;
	o.interlaced = interlaced;
	o.frameRate = rate;
	o.benchSettings = bench;
	// The bench case gets 6000000 bit/s and the daemon cases 3000000 bit/s; every case keeps four
	// 4:2:2 pictures.
	o.bitrate = bench ? 6000000 : 3000000;
	o.frameIntervalUs = 4000;
	o.frames = frames;
	o.keep422 = 4;
	return { name, o, profile, level };
}

// Each instantiated test is named after its case name.
INSTANTIATE_TEST_SUITE_P(
	Daemons, OmxVideoChainCase,
	::testing::Values(chainCase("Progressive720", 1280, 720, false, 30, false, 60, 77, 41),
			  chainCase("Interlaced1080", 1920, 1080, true, 60, false, 60, 77, 41),
			  chainCase("BenchDaemon720", 1280, 720, false, 30, true, 20, 66, 42)),
	[](const auto &info) { return std::string(info.param.name); });

} // namespace
