/*
 * The video pipeline of avpiped on the simulated stack: the components it
 * builds and in what order, the settings it gives them, the H.264 stream
 * that leaves it, the snapshot grab on the display path and the ways it
 * ends.
 */
#include "H264Probe.h"
#include "PipelineFixture.h"

#include "msgq_config.h"
#include "video/video_output.h"

#include <OMX_IVCommon.h>
#include <stdarg.h>
#include <string.h>
#include <unistd.h>

namespace videotest
{
namespace
{

// Component names as the trace spells them.
const char kCap[] = "OMX.TI.VPSSM3.VFCC";
const char kTvp[] = "OMX.TI.VPSSM3.CTRL.TVP";
const char kDei[] = "OMX.TI.VPSSM3.VFPC.DEIHDUALOUT";
const char kEnc[] = "OMX.TI.DUCATI.VIDENC";
const char kDis[] = "OMX.TI.VPSSM3.VFDC";
const char kDc[] = "OMX.TI.VPSSM3.CTRL.DC";

std::string fmt(const char *f, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char *f, ...)
{
	// Output longer than 511 characters is cut off by vsnprintf.
	char buf[512];
	va_list ap;
	va_start(ap, f);
	vsnprintf(buf, sizeof(buf), f, ap);
	va_end(ap);
	return buf;
}

/* A trace line holding every fragment, in order. */
bool hasLine(const std::vector<std::string> &lines, const std::vector<std::string> &fragments)
{
	for (const std::string &line : lines) {
		size_t at = 0;
		bool all = true;
		for (const std::string &f : fragments) {
			// Each fragment is searched for only after the end of the previous match, so {"a ", "b
			// "} matches "a x b " but not "b a ".
			at = line.find(f, at);
			if (at == std::string::npos) {
				all = false;
				break;
			}
			at += f.size();
		}
		if (all)
			return true;
	}
	return false;
}

// Whole trace as one string, for failure messages.
std::string joined(const std::vector<std::string> &lines)
{
	std::string all;
	for (const std::string &l : lines)
		all += l + "\n";
	return all;
}

/* Handles, port commands and state changes of the whole life of a pipeline. */
std::vector<std::string> expectedCommands()
{
	auto get = [](const char *c) { return fmt("%s GetHandle -> OMX_ErrorNone", c); };
	auto port = [](const char *c, int p) {
		return fmt("%s SendCommand OMX_CommandPortEnable port=%d -> OMX_ErrorNone", c, p);
	};
	auto state = [](const char *c, const char *s) {
		return fmt("%s SendCommand OMX_CommandStateSet %s -> OMX_ErrorNone", c, s);
	};
	auto freed = [](const char *c) { return fmt("%s FreeHandle -> OMX_ErrorNone", c); };

	// Building phase: a handle for each component, with the port enables in between; the scaler
	// enables ports 0, 16 and 17.
	std::vector<std::string> e = {
		get(kCap),	get(kTvp), port(kCap, 0), get(kDei), port(kDei, 0), port(kDei, 16),
		port(kDei, 17), get(kEnc), get(kDis),	  get(kDc),  port(kDis, 0),
	};
	// Then the six state changes to Idle, to Executing, back to Idle and to Loaded, each in its
	// own order, and the six FreeHandle calls last.
	for (const char *c : { kTvp, kCap, kDei, kEnc, kDc, kDis })
		e.push_back(state(c, "OMX_StateIdle"));
	for (const char *c : { kDc, kDis, kEnc, kDei, kCap, kTvp })
		e.push_back(state(c, "OMX_StateExecuting"));
	for (const char *c : { kCap, kTvp, kDei, kDis, kDc, kEnc })
		e.push_back(state(c, "OMX_StateIdle"));
	for (const char *c : { kDis, kDc, kEnc, kDei, kCap, kTvp })
		e.push_back(state(c, "OMX_StateLoaded"));
	for (const char *c : { kCap, kTvp, kEnc, kDei, kDis, kDc })
		e.push_back(freed(c));
	return e;
}

std::vector<std::string> commandLines(const std::vector<std::string> &trace)
{
	std::vector<std::string> out;
	for (const std::string &l : trace) {
		// Keeps only handle and command lines so that the parameter lines do not disturb the
		// comparison with expectedCommands().
		if (l.find(" GetHandle ") != std::string::npos ||
		    l.find(" SendCommand ") != std::string::npos ||
		    l.find(" FreeHandle ") != std::string::npos)
			out.push_back(l);
	}
	return out;
}

struct SettingsCase {
	const char *name;
	VideoConfig config;
	// skip says whether the capture's frame-skip configuration must appear, and skipMask is its
	// value, printed as eight hex digits.
	bool skip;
	uint32_t skipMask;
	int decoderStandard; /* OMX_VIDEO_DECODER_STD_* */
	int displayMode;     /* OMX_DC_MODE_* */
};

void PrintTo(const SettingsCase &c, std::ostream *os)
{
	*os << c.name;
}

/* Values as the platform's headers number them. */
constexpr int kStd720p60 = 1, kStd1080p60 = 2, kStd1080i60 = 3;
constexpr int kMode1080p60 = 0, kMode720p60 = 1;

// Each case pairs a capture configuration with the decoder standard, display mode and frame skip
// the daemon is expected to derive from it.
const SettingsCase kSettingsCases[] = {
	{ "Progressive320x240At30",
	  { 320, 240, 0, 30 },
	  true,
	  0x2AAAAAAA,
	  kStd1080p60,
	  kMode720p60 },
	{ "Interlaced1280x720At24", { 1280, 720, 1, 24 }, false, 0, kStd720p60, kMode720p60 },
	{ "Progressive1920x1080At60", { 1920, 1080, 0, 60 }, true, 0, kStd1080p60, kMode1080p60 },
	{ "Interlaced800x600At50",
	  { 800, 600, 1, 50 },
	  true,
	  0x02108421,
	  kStd1080i60,
	  kMode720p60 },
};

/* Every parameter and configuration the daemon sets, as the trace names them. */
std::vector<std::vector<std::string>> expectedSettings(const SettingsCase &c)
{
	const unsigned w = c.config.width, h = c.config.height;
	const bool p = c.config.interlaced == 0;
	// An interlaced source delivers fields of half the height: 1280x720 interlaced gives 360,
	// 320x240 progressive keeps 240.
	const unsigned inH = p ? h : h / 2;
	const int nv12 = OMX_COLOR_FormatYUV420SemiPlanar;
	const int yuyv = OMX_COLOR_FormatYCbYCr;
	const char *ok = "-> OMX_ErrorNone";
	auto set = [](const char *comp, const char *index) {
		return fmt("%s SetParameter %s ", comp, index);
	};
	auto cfg = [](const char *comp, const char *index) {
		return fmt("%s SetConfig %s ", comp, index);
	};
	const std::string hwProps =
		fmt("eCaptMode=0 eVifMode=2 eInColorFormat=%d eScanType=%d nMaxWidth=%u ",
		    static_cast<int>(OMX_COLOR_Format24bitRGB888), p ? 0 : 1, w);

	// Each entry is a list of fragments for hasLine, starting with the component and index; the
	// full line is not compared, so unlisted fields may vary.
	std::vector<std::vector<std::string>> e = {
		/* capture and its decoder control */
		{ set(kCap, "OMX_IndexParamPortDefinition"),
		  fmt("port=0 nBufferCountActual=6 nBufferSize=%u nFrameWidth=%u nFrameHeight=%u "
		      "nStride=%u eCompressionFormat=0 eColorFormat=%d ",
		      h * w * 3 / 2, w, h, w, nv12) },
		{ set(kCap, "OMX_TI_IndexParamBuffMemType"), "port=0 eBufMemoryType=0 ", ok },
		{ set(kCap, "OMX_TI_IndexParamVFCCHwPortID"), "eHwPortId=0 " },
		{ set(kCap, "OMX_TI_IndexParamVFCCHwPortProperties"), hwProps,
		  fmt("nMaxHeight=%u nMaxChnlsPerHwPort=1 ", inH) },
		{ set(kTvp, "OMX_TI_IndexParamVFCCHwPortID"), "eHwPortId=0 " },
		{ set(kTvp, "OMX_TI_IndexParamVFCCHwPortProperties"), hwProps,
		  fmt("nMaxHeight=%u nMaxChnlsPerHwPort=1 ", h) },
		{ set(kTvp, "OMX_TI_IndexParamCTRLVidDecInfo"),
		  fmt("videoStandard=%d videoDecoderId=1 videoSystemId=0 ", c.decoderStandard),
		  ok },
		/* deinterlacer/scaler */
		{ set(kDei, "OMX_TI_IndexParamBuffMemType"), "port=0 eBufMemoryType=0 ", ok },
		{ set(kDei, "OMX_TI_IndexParamBuffMemType"), "port=16 eBufMemoryType=0 ", ok },
		{ set(kDei, "OMX_TI_IndexParamBuffMemType"), "port=17 eBufMemoryType=0 ", ok },
		{ set(kDei, "OMX_IndexParamPortDefinition"),
		  fmt("port=0 nBufferCountActual=6 nBufferSize=%u nFrameWidth=%u nFrameHeight=%u "
		      "nStride=%u eCompressionFormat=0 eColorFormat=%d ",
		      p ? h * w * 3 / 2 : h * w * 3 / 4, w, inH, w, nv12) },
		{ set(kDei, "OMX_IndexParamPortDefinition"),
		  fmt("port=16 nBufferCountActual=5 nBufferSize=%u nFrameWidth=%u nFrameHeight=%u "
		      "nStride=%u eCompressionFormat=0 eColorFormat=%d ",
		      2 * w * h, w, h, 2 * w, yuyv) },
		{ set(kDei, "OMX_IndexParamPortDefinition"),
		  fmt("port=17 nBufferCountActual=4 nBufferSize=%u nFrameWidth=%u nFrameHeight=%u "
		      "nStride=%u eCompressionFormat=0 ",
		      h * w * 3 / 2, w, h, w) },
		{ set(kDei, "OMX_TI_IndexParamVFPCNumChPerHandle"), "nNumChannelsPerHandle=1 ",
		  ok },
		{ cfg(kDei, "OMX_TI_IndexConfigVidChResolution"),
		  fmt("eDir=0 nChId=0 Frm0Width=%u Frm0Height=%u Frm0Pitch=%u Frm1Width=0 "
		      "Frm1Height=0 Frm1Pitch=0 FrmStartX=0 FrmStartY=0 FrmCropWidth=%u "
		      "FrmCropHeight=%u ",
		      w, inH, w, w, inH),
		  ok },
		{ cfg(kDei, "OMX_TI_IndexConfigVidChResolution"),
		  fmt("eDir=1 nChId=0 Frm0Width=%u Frm0Height=%u Frm0Pitch=%u Frm1Width=%u "
		      "Frm1Height=%u Frm1Pitch=%u FrmStartX=0 FrmStartY=0 FrmCropWidth=0 "
		      "FrmCropHeight=0 ",
		      w, h, 2 * w, w, h, w),
		  ok },
		{ cfg(kDei, "OMX_TI_IndexConfigAlgEnable"), fmt("port=0 nChId=0 bAlgBypass=%d ", p),
		  ok },
		{ cfg(kDei, "OMX_TI_IndexConfigSubSamplingFactor"), "nSubSamplingFactor=1 ", ok },
		/* encoder */
		{ set(kEnc, "OMX_IndexParamVideoProfileLevelCurrent"),
		  "port=1 eProfile=0x2 eLevel=0x1000 ", ok },
		{ set(kEnc, "OMX_TI_IndexParamVideoEncoderPreset"),
		  "port=1 eEncodingModePreset=5 eRateControlPreset=3 ", ok },
		{ set(kEnc, "OMX_IndexParamPortDefinition"),
		  fmt("port=0 nBufferCountActual=4 nBufferSize=%u nFrameWidth=%u nFrameHeight=%u "
		      "nStride=%u ",
		      h * w * 3 / 2, w, h, w),
		  fmt("eColorFormat=%d ", nv12), ok },
		{ set(kEnc, "OMX_IndexParamPortDefinition"), "port=1 nBufferCountActual=4 ",
		  fmt("nFrameWidth=%u nFrameHeight=%u ", w, h), "eCompressionFormat=7 ",
		  fmt("xFramerate=%u nBitrate=3000000 ", c.config.rate << 16), ok },
		{ set(kEnc, "OMX_IndexParamVideoBitrate"),
		  "port=1 eControlRate=2 nTargetBitrate=3000000 ", ok },
		{ set(kEnc, "OMX_TI_IndexParamVideoStaticParams"),
		  "encodingPreset=3 entropyCodingMode=0 transformBlockSize=0 naluControlPreset=1 ",
		  ok },
		/* display and its controller */
		{ set(kDis, "OMX_IndexParamPortDefinition"),
		  fmt("port=0 nBufferCountActual=5 nBufferSize=%u nFrameWidth=%u nFrameHeight=%u "
		      "nStride=%u eCompressionFormat=0 eColorFormat=%d ",
		      2 * w * h, w, h, 2 * w, yuyv) },
		{ set(kDis, "OMX_TI_IndexParamVFDCDriverInstId"),
		  fmt("nDrvInstID=0 eDispVencMode=%d ", c.displayMode), ok },
		{ set(kDc, "OMX_TI_IndexParamVFDCDriverInstId"),
		  fmt("nDrvInstID=0 eDispVencMode=%d ", c.displayMode), ok },
		{ set(kDis, "OMX_TI_IndexParamVFDCCreateMosaicLayout"),
		  fmt("nDisChannelNum=0 nLayoutId=0 nNumWindows=1 winStartX=0 winStartY=0 "
		      "winWidth=%u winHeight=%u pitch=%u dataFormat=2 bpp=5 priority=0 ",
		      w, h, 2 * w),
		  ok },
		{ cfg(kDis, "OMX_TI_IndexConfigVFDCMosaicPort2WinMap"),
		  "nLayoutId=0 numWindows=1 omxPortList[0]=0 ", ok },
		{ set(kDis, "OMX_TI_IndexParamBuffMemType"), "port=0 eBufMemoryType=0 ", ok },
	};
	// The frame-skip line is expected only for cases marked skip; the test checks its absence for
	// the others.
	if (c.skip)
		e.push_back({ cfg(kCap, "OMX_TI_IndexConfigVFCCFrameSkip"),
			      fmt("port=0 frameSkipMask=0x%08x ", c.skipMask), ok });
	return e;
}

/* The NAL mask fields of the encoder's static parameters, as set. */
std::vector<uint32_t> naluMasks(const std::vector<std::string> &trace)
{
	std::vector<uint32_t> masks;
	for (const std::string &l : trace) {
		if (l.find("SetParameter OMX_TI_IndexParamVideoStaticParams") == std::string::npos)
			continue;
		size_t at = 0;
		// Every naluPresentMask field on a static-parameter line yields one value, read in base 16
		// from just after "=0x".
		while ((at = l.find("naluPresentMask", at)) != std::string::npos) {
			at = l.find("=0x", at);
			masks.push_back(strtoul(l.c_str() + at + 3, nullptr, 16));
		}
	}
	return masks;
}

class VideoSettings : public PipelineFixture, public ::testing::WithParamInterface<SettingsCase>
{
};

TEST_P(VideoSettings, ComponentsAreBuiltSetAndTornDownInOrder)
{
	const SettingsCase &c = GetParam();
	// The pipeline is stopped before the trace is read, so the trace holds its whole life,
	// teardown included.
	ASSERT_TRUE(start(c.config));
	ASSERT_TRUE(stop());

	std::vector<std::string> trace = traceLines();
	EXPECT_EQ(commandLines(trace), expectedCommands()) << joined(trace);
	for (const auto &line : expectedSettings(c))
		EXPECT_TRUE(hasLine(trace, line)) << line[0] << line[1] << "\nin:\n"
						  << joined(trace);
	if (!c.skip) {
		EXPECT_FALSE(hasLine(trace, { "OMX_TI_IndexConfigVFCCFrameSkip" }));
	}

	/* Sequence and picture parameter sets on every kind of picture. */
	std::vector<uint32_t> masks = naluMasks(trace);
	// The trace must carry exactly five mask fields, each of which must have bits 0x100 and 0x080
	// set.
	ASSERT_EQ(masks.size(), 5u);
	for (uint32_t m : masks)
		EXPECT_EQ(m & 0x180u, 0x180u) << std::hex << m;
}

INSTANTIATE_TEST_SUITE_P(Sizes, VideoSettings, ::testing::ValuesIn(kSettingsCases),
			 [](const auto &info) { return std::string(info.param.name); });

struct StreamCase {
	const char *name;
	VideoConfig config;
};

void PrintTo(const StreamCase &c, std::ostream *os)
{
	*os << c.name;
}

class VideoStream : public PipelineFixture, public ::testing::WithParamInterface<StreamCase>
{
};

TEST_P(VideoStream, DecodableH264LeavesOnlyWhileTheVideoFlagIsSet)
{
	const VideoConfig &c = GetParam().config;
	UdpReceiver rx(ZOL_VIDEO_UDP_PORT);
	ASSERT_TRUE(rx.valid());
	ASSERT_TRUE(start(c));

	/* Buffers cycle through the encoder, but nothing is sent. */
	EXPECT_TRUE(rx.collect(400).empty());

	// Only while this flag is set may encoded buffers be sent; setting it after start shows that
	// the pipeline was already encoding.
	gZolStreamVideo = 1;
	std::vector<std::vector<uint8_t>> datagrams = rx.collect(1500);
	gZolStreamVideo = 0;
	/* The buffer in hand when the flag dropped may still go; nothing after it. */
	rx.collect(300);
	// After the one buffer that may still have been in flight, the flag being clear must keep the
	// port silent.
	EXPECT_TRUE(rx.collect(400).empty());
	ASSERT_TRUE(stop());

	ASSERT_FALSE(datagrams.empty());
	H264Probe probe;
	for (const auto &d : datagrams) {
		// Each datagram fits the bridge's piece size, as the bridge splits its buffers.
		EXPECT_LE(d.size(), static_cast<size_t>(ZOL_VIDEO_UDP_PIECE));
		probe.feed(d.data(), d.size());
	}
	probe.finish();
	/* About 30 pictures a second; the decoder starts at the first IDR picture. */
	ASSERT_GE(probe.pictures().size(), 10u);
	for (const auto &pic : probe.pictures()) {
		EXPECT_EQ(pic.width, c.width);
		EXPECT_EQ(pic.height, c.height);
	}
}

const StreamCase kStreamCases[] = {
	{ "Progressive320x240At30", { 320, 240, 0, 30 } },
	{ "Interlaced352x288At25", { 352, 288, 1, 25 } },
};

INSTANTIATE_TEST_SUITE_P(Sizes, VideoStream, ::testing::ValuesIn(kStreamCases),
			 [](const auto &info) { return std::string(info.param.name); });

class VideoPipeline : public PipelineFixture
{
};

TEST_F(VideoPipeline, SnapshotGrabsTheNextDisplayedFrameAsPacked422)
{
	const VideoConfig c = { 320, 240, 0, 30 };
	// Packed 4:2:2 at 2 bytes a pixel: 320 * 240 * 2 = 153600 bytes.
	const size_t frame = c.width * c.height * 2;
	// The 64 bytes after the frame act as a sentinel; any 0xA5 overwritten there means more than
	// one frame was copied.
	memset(gSnapbuff, 0xA5, frame + 64);
	semp_t snapshot;
	semp_init(&snapshot, 0);
	// A local semaphore receives the snapshot post; it is unhooked only after stop(), so the video
	// thread cannot post to it after it is gone.
	gSnapshotZolSem = &snapshot;

	ASSERT_TRUE(start(c));
	// The slot is set before the command word, so the slot is in place when the command is read.
	gAdminSlot = 3;
	gAdminCmd = ZOLCMD_SNAPSHOT;
	bool posted = pendFor(&snapshot, kWaitMs);
	/* One grab per request: the frames after it pass untouched. */
	usleep(200000);
	// Posts beyond the first would show up here as a nonzero count.
	unsigned extra = countOf(&snapshot);
	int cmdAfter = gAdminCmd.load();
	ASSERT_TRUE(stop());
	gSnapshotZolSem = nullptr;
	semp_deinit(&snapshot);

	ASSERT_TRUE(posted);
	EXPECT_EQ(extra, 0u);
	// The command word went back to -1, showing the request was taken.
	EXPECT_EQ(cmdAfter, -1);
	/* Exactly one frame of 2 bytes a pixel was copied. */
	for (size_t i = frame; i < frame + 64; i++)
		ASSERT_EQ(gSnapbuff[i], 0xA5) << i;

	/* Y0 Cb Y1 Cr of the test picture's eight 75% bars, top and bottom bar line. */
	static const uint8_t bars[8][3] = {
		{ 180, 128, 128 }, { 162, 44, 142 }, { 131, 156, 44 }, { 112, 72, 58 },
		{ 84, 184, 198 },  { 65, 100, 212 }, { 35, 212, 114 }, { 16, 128, 128 },
	};
	for (int line : { 0, c.height / 2 }) {
		for (int i = 0; i < 8; i++) {
			// Middle of bar i, rounded down to an even pixel so it starts a Y0 Cb Y1 Cr pair: i =
			// 0 gives 20 and i = 7 gives 300 at width 320.
			int x = ((2 * i + 1) * c.width / 16) & ~1;
			const uint8_t *px = gSnapbuff + line * 2 * c.width + 2 * x;
			EXPECT_EQ(px[0], bars[i][0]) << "bar " << i << " line " << line;
			EXPECT_EQ(px[1], bars[i][1]) << "bar " << i << " line " << line;
			EXPECT_EQ(px[2], bars[i][0]) << "bar " << i << " line " << line;
			EXPECT_EQ(px[3], bars[i][2]) << "bar " << i << " line " << line;
		}
	}
}

TEST_F(VideoPipeline, StopEndsAPipelineWhoseEncoderProducesNothing)
{
	/* No input signal: the capture gives no frames at all. */
	ConfigMsgQ noSignal = {};
	noSignal.frameWidth = 320;
	noSignal.frameHeight = 240;
	noSignal.frameInterval = 16666;
	noSignal.videoDetected = 0;
	// Sends the capture a configuration with no video detected, so the capture delivers no frames.
	configureConfigMsgQClient(2, &noSignal);

	UdpReceiver rx(ZOL_VIDEO_UDP_PORT);
	// Streaming is switched on before the start, so any encoded buffer would reach the receiver;
	// the empty collection shows nothing was encoded.
	gZolStreamVideo = 1;
	ASSERT_TRUE(start({ 320, 240, 0, 30 }));
	EXPECT_TRUE(rx.collect(300).empty());
	// The stop has to end the thread even though no buffer ever came back from the encoder, and
	// the command trace must still be complete.
	EXPECT_TRUE(stop());

	std::vector<std::string> trace = traceLines();
	EXPECT_EQ(commandLines(trace), expectedCommands()) << joined(trace);

	// The same call with detection back on, so later tests on this client get frames again.
	noSignal.videoDetected = 1;
	configureConfigMsgQClient(2, &noSignal);
}

TEST_F(VideoPipeline, EndOfStreamFromTheEncoderTearsDownWithoutACommand)
{
	// The fault switch makes the encoder report end of stream on its fifth frame.
	setenv("ZOL_OMX_FAULTS", "eos:OMX.TI.DUCATI.VIDENC:5", 1);
	ASSERT_TRUE(start({ 320, 240, 0, 30 }));
	ASSERT_TRUE(ended());
	// No command was given, so the thread ended on the encoder's end of stream alone.
	EXPECT_EQ(gAdminCmd.load(), -1);

	std::vector<std::string> trace = traceLines();
	EXPECT_TRUE(hasLine(trace, { "OMX.TI.DUCATI.VIDENC fault: end of stream on frame 5" }));
	// Even without a command, the teardown runs through every state change and free.
	EXPECT_EQ(commandLines(trace), expectedCommands()) << joined(trace);
}

TEST_F(VideoPipeline, StopWhileTheChainIsBuiltTearsItAllDownBeforeTheCoreGoes)
{
	/*
	 * As after a test's failed assertion: the largest chain is still being
	 * built when the stop comes, and the core goes once the thread ended.
	 */
	ASSERT_TRUE(launch({ 1920, 1080, 0, 60 }));
	// endPipeline gives the stop at once and waits up to kWaitMs for the thread; success clears
	// running_, so TearDown may then release the core.
	ASSERT_TRUE(endPipeline());

	std::vector<std::string> trace = traceLines();
	// The command trace is the same full sequence, so the chain was completed and torn down in
	// order before the thread ended.
	EXPECT_EQ(commandLines(trace), expectedCommands()) << joined(trace);
}

} // namespace
} // namespace videotest
