/*
 * avpipe-test as a process on a board tree of its own, steered by control
 * datagrams on 127.0.0.1:31415 and heard on its UDP outputs, its recording
 * file and its slot files.  The test binary runs in fresh namespaces
 * (nsrun), each case in its own, so the fixed ports are private.  H.264 and
 * AAC are decoded with libavcodec, snapshots with libjpeg; the settings the
 * components received are read from the simulated firmware's trace.
 */
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "DaemonHarness.h"

namespace
{

using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

/* The texts appear in this order (other threads may print in between). */
bool inOrder(const std::string &text, std::initializer_list<const char *> parts)
{
	// Each search starts just past the end of the previous match, so parts must not overlap. For
	// text "ab cd" and parts {"ab", "cd"}, "ab" is found at 0, the next search starts at 2, and
	// "cd" is found at 3. An empty list of parts is true.
	size_t at = 0;
	for (const char *part : parts) {
		at = text.find(part, at);
		if (at == std::string::npos)
			return false;
		at += strlen(part);
	}
	return true;
}

/* What libavcodec makes of an H.264 byte stream. */
struct H264Result {
	// Counts the pictures the decoder returned, not the packets it was sent.
	int pictures = 0;
	// Counts rejected packets and pictures that carry decode error flags.
	int errors = 0;
	// Width and height are those of the last picture returned.
	int width = 0;
	int height = 0;
	// Becomes false once any picture differs in size from the one before it, and never turns true
	// again.
	bool sameSize = true;
};

// The parser cuts the byte stream into packets, and each packet is sent to the decoder. A final
// null packet then drains the decoder, so every picture it can produce is counted.
H264Result decodeH264(const Bytes &stream)
{
	H264Result r;
	const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_H264);
	AVCodecContext *ctx = avcodec_alloc_context3(codec);
	avcodec_open2(ctx, codec, nullptr);
	AVCodecParserContext *parser = av_parser_init(AV_CODEC_ID_H264);
	AVPacket *pkt = av_packet_alloc();
	AVFrame *frame = av_frame_alloc();

	// After each send, all the pictures the decoder has ready are pulled, so none stay queued
	// behind the next packet.
	auto decode = [&](AVPacket *p) {
		if (avcodec_send_packet(ctx, p) < 0)
			r.errors++;
		while (avcodec_receive_frame(ctx, frame) == 0) {
			// The first picture sets the reference size, so only later pictures can clear
			// sameSize.
			if (r.pictures > 0 &&
			    (frame->width != r.width || frame->height != r.height))
				r.sameSize = false;
			r.pictures++;
			r.width = frame->width;
			r.height = frame->height;
			if (frame->decode_error_flags)
				r.errors++;
			av_frame_unref(frame);
		}
	};

	const uint8_t *data = stream.data();
	size_t size = stream.size();
	/* Once more without data: the parser hands out the last picture. */
	for (bool last = false; !last;) {
		// The pass after the data runs out hands the parser null input, which flushes the frame it
		// was still holding.
		last = size == 0;
		uint8_t *out = nullptr;
		int outSize = 0;
		int used =
			av_parser_parse2(parser, ctx, &out, &outSize, last ? nullptr : data,
					 static_cast<int>(size), AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
		// A parser error abandons the rest of the stream. The pictures decoded so far are still
		// drained below.
		if (used < 0)
			break;
		data += used;
		size -= static_cast<size_t>(used);
		if (outSize > 0) {
			pkt->data = out;
			pkt->size = outSize;
			decode(pkt);
		}
	}
	// A null packet puts libavcodec into draining mode, which returns pictures held back for
	// reordering.
	decode(nullptr);

	av_frame_free(&frame);
	av_packet_free(&pkt);
	av_parser_close(parser);
	avcodec_free_context(&ctx);
	return r;
}

class AvpipeTestDaemon : public DaemonHarness
{
protected:
	AvpipeTestDaemon() : DaemonHarness("/tmp/avpipe-test-XXXXXX") {}

	// The daemon's standard output and error go to files under root, which output() and errors()
	// read back.
	void start(const std::vector<std::string> &options)
	{
		launch(AVPIPE_TEST_PATH, "avpipe-test", options, root + "/stdout",
		       root + "/stderr");
	}

	// The trace file under root is what trace() reads. ZOL_OMX_FAULTS is removed so that a value
	// in the test's own environment cannot reach the daemon.
	void childEnvironment() override
	{
		setenv("ZOL_OMX_TRACE", (root + "/trace").c_str(), 1);
		unsetenv("ZOL_OMX_FAULTS");
	}

	/* Stops the daemon with code 9; true when it ended with status 0. */
	bool stopsCleanly()
	{
		// Code 9 is the stop. Anything other than a normal exit with status 0 within 20 seconds
		// counts as failure.
		send({ 9 });
		return exited(20s) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
	}

	std::string output() const { return readFile(root + "/stdout"); }
	std::string errors() const { return readFile(root + "/stderr"); }
	std::string trace() const { return readFile(root + "/trace"); }

	bool outputShows(const std::string &text, std::chrono::seconds limit = 10s) const
	{
		return fileShows(root + "/stdout", text, limit);
	}

	/* The slot file once it is a whole JPEG of the given size. */
	Picture snapshot(int slot, unsigned int width, unsigned int height)
	{
		// Polls every 20 ms for up to 10 seconds until the decoded size matches, so a file that is
		// still being written is simply retried. On timeout the last attempt is returned, and the
		// caller's size checks fail.
		std::string path = root + "/mnt/zol/snapshots/slot" + std::to_string(slot) + ".jpg";
		auto deadline = Clock::now() + 10s;
		Picture pic;
		while (Clock::now() < deadline) {
			pic = decodeJpeg(path);
			if (pic.width == width && pic.height == height)
				break;
			std::this_thread::sleep_for(20ms);
		}
		return pic;
	}

	std::string recordingPath() const { return root + "/tmp/avpipe-test.h264"; }

	Bytes recording() const
	{
		std::string bytes = readFile(recordingPath());
		return Bytes(bytes.begin(), bytes.end());
	}

	/* The recording once it holds at least `pictures` and stopped growing. */
	H264Result recordingSettles(int pictures, std::chrono::seconds limit)
	{
		// A decode is tried only when two samples half a second apart have the same nonzero size.
		// For sizes 0, 4000, 9000, 9000, the fourth sample decodes. If the deadline passes,
		// whatever is there is decoded once more.
		auto deadline = Clock::now() + limit;
		H264Result r;
		size_t size = 0;
		while (Clock::now() < deadline) {
			std::this_thread::sleep_for(500ms);
			Bytes now = recording();
			if (now.size() == size && size > 0) {
				r = decodeH264(now);
				if (r.pictures >= pictures)
					return r;
			}
			size = now.size();
		}
		return decodeH264(recording());
	}

	AacResult listen(UdpReceiver &audio, size_t count = 200)
	{
		return DaemonHarness::listen(audio, count);
	}
};

TEST_F(AvpipeTestDaemon, StartsWithTheBenchSettingsAndStops)
{
	// "-a 0" starts no audio thread, so none of main's "(audio)" lines may appear.
	start({ "-w", "320", "-h", "240", "-f", "30", "-i", "0", "-a", "0" });
	ASSERT_TRUE(ready()) << output();
	EXPECT_THAT(output(), HasSubstr("*** processing <audio> option 1n ***\n"
					"*** processing <audio> option 2n ***\n"
					"aac_codec: aaclc\n"
					"aac_channnels :2\n"
					"aac_bitrate : 160000\n"
					"aac_samplerate : 44100\n"
					"aac_format :ADTS\n"
					"h264_interlaced: 0\n"
					"h264_width: 320\n"
					"h264_height:240\n"
					"h264_framerate : 30\n"
					"h264_bitrate: 6000000\n"
					"===============================\n"
					"Avpipe-test \n"));
	EXPECT_THAT(output(), Not(HasSubstr("(audio)")));

	std::string settings = trace();
	// A rate of 30 picks the first entry of the bench's skip mask table.
	EXPECT_THAT(settings,
		    HasSubstr("OMX.TI.VPSSM3.VFCC SetConfig OMX_TI_IndexConfigVFCCFrameSkip "
			      "port=0 frameSkipMask=0x2aaaaaaa -> OMX_ErrorNone"));
	// These are Baseline and level 4.2 as the OMX enums encode them, matching the bench's
	// parameter settings.
	EXPECT_THAT(settings,
		    HasSubstr("OMX_IndexParamVideoProfileLevelCurrent port=1 eProfile=0x1 "
			      "eLevel=0x2000 -> OMX_ErrorNone"));
	EXPECT_THAT(settings, HasSubstr("OMX_TI_IndexParamVideoEncoderPreset port=1 "
					"eEncodingModePreset=5 eRateControlPreset=0 -> "
					"OMX_ErrorNone"));
	// eControlRate 0 is the disabled bit-rate control of the bench settings.
	EXPECT_THAT(settings, HasSubstr("OMX_IndexParamVideoBitrate port=1 eControlRate=0 "
					"nTargetBitrate=6000000 -> OMX_ErrorNone"));
	EXPECT_THAT(settings, HasSubstr("OMX.TI.VPSSM3.VFDC SetParameter "
					"OMX_TI_IndexParamVFDCDriverInstId nDrvInstID=0 "
					"eDispVencMode=0 -> OMX_ErrorNone"));
	EXPECT_THAT(settings,
		    HasSubstr("ConfigMsgQServerVpssM3 ConfigMsgQ bit_rate=0 frameWidth=320 "
			      "frameHeight=240 isInterlaced=0 frameInterval=16666 "
			      "videoDetected=1"));

	/* The media daemon's pipeline codes mean nothing here. */
	for (int32_t code : { 101, 102, 103, 104, 105 })
		send({ code, 1, 1, 1, 1, 1 });
	// The control thread handles datagrams in order. Once the line for 105 (0x69) shows, the line
	// for 101 (0x65) must already be there.
	EXPECT_TRUE(outputShows("received admin cmd [0x00000069], ignoring it ...\n"));
	EXPECT_THAT(output(), HasSubstr("received admin cmd [0x00000065], ignoring it ...\n"));

	ASSERT_TRUE(stopsCleanly()) << output();
	std::string out = output();
	// The writer exits before the teardown, and main reports last, after joining the video thread.
	EXPECT_TRUE(inOrder(out, { "received ZOLCMD_STOP\n", "VideoStreamWriteTask - exiting ...",
				   "IL Client deinitialized ", "*** Video Encode End ***",
				   "*** DONE (main) !!!! ***" }));
}

/* One command line, and what the capture and the display were given. */
struct SettingsCase {
	const char *name;
	std::vector<std::string> options;
	// Gives the frameSkipMask text expected in the trace.
	const char *skipMask; /* null: none set */
	int displayMode;      /* 0 1080P_60, 1 720P_60 */
};

// gtest shows a failing case by its name instead of dumping the struct.
void PrintTo(const SettingsCase &c, std::ostream *os)
{
	*os << c.name;
}

class AvpipeTestSettings : public AvpipeTestDaemon,
			   public ::testing::WithParamInterface<SettingsCase>
{
};

// Rates 60 and 25 are not in the bench table, so no mask is set at those rates. Only 720 lines
// selects display mode 1. The first case also covers both long-option spellings.
INSTANTIATE_TEST_SUITE_P(
	Rates, AvpipeTestSettings,
	::testing::Values(
		SettingsCase{ "Rate60Height576LongOptionsAudio2",
			      { "--width=320", "--height", "576", "--framerate=60", "--audio=2" },
			      nullptr,
			      0 },
		SettingsCase{ "Rate10Height720",
			      { "-w", "320", "-h", "720", "-f", "10" },
			      "0x1f7df7df",
			      1 },
		SettingsCase{ "Rate50", { "-w", "320", "-h", "240", "-f", "50" }, "0x02108421", 0 },
		SettingsCase{ "Rate25", { "-w", "320", "-h", "240", "-f", "25" }, nullptr, 0 }),
	[](const ::testing::TestParamInfo<SettingsCase> &info) { return info.param.name; });

TEST_P(AvpipeTestSettings, SkipMaskAndDisplayModeFollowRateAndHeight)
{
	start(GetParam().options);
	ASSERT_TRUE(ready()) << output();
	std::string settings = trace();
	const char *mask = GetParam().skipMask;
	if (mask) {
		EXPECT_THAT(settings, HasSubstr(std::string("frameSkipMask=") + mask));
		// Rates 10 and 50 use the table entries that print the PREVIEW line.
		EXPECT_THAT(output(), HasSubstr(" *** Applying (PREVIEW) skip mask *** \n"));
	} else {
		EXPECT_THAT(settings, Not(HasSubstr("OMX_TI_IndexConfigVFCCFrameSkip")));
		EXPECT_THAT(output(), Not(HasSubstr("skip mask")));
	}
	EXPECT_THAT(settings, HasSubstr("OMX.TI.VPSSM3.CTRL.DC SetParameter "
					"OMX_TI_IndexParamVFDCDriverInstId nDrvInstID=0 "
					"eDispVencMode=" +
					std::to_string(GetParam().displayMode)));
	/* Only the audio option 1 starts an audio thread. */
	EXPECT_THAT(output(), Not(HasSubstr("pthread_join(audio)")));
	EXPECT_TRUE(stopsCleanly()) << output();
}

class AvpipeTestUsage : public AvpipeTestDaemon,
			public ::testing::WithParamInterface<std::vector<std::string>>
{
};

// Names are picked by parameter position, so this list must follow the order of the Values below.
std::string badLineName(const ::testing::TestParamInfo<std::vector<std::string>> &info)
{
	static const char *const names[] = { "NoFrameRate", "LettersForWidth", "ExtraWord" };
	return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(
	BadLines, AvpipeTestUsage,
	::testing::Values(std::vector<std::string>{ "-w", "320", "-h", "240" },
			  std::vector<std::string>{ "-w", "wide", "-h", "240", "-f", "30" },
			  std::vector<std::string>{ "-w", "320", "-h", "240", "-f", "30", "more" }),
	badLineName);

// A bad line must end with status 1 and the usage text, before main prints its banner.
TEST_P(AvpipeTestUsage, BadCommandLineExitsWithUsageBeforeTheBanner)
{
	start(GetParam());
	ASSERT_TRUE(exited(10s));
	EXPECT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 1);
	EXPECT_THAT(output(), HasSubstr("--framerate"));
	EXPECT_THAT(output(), Not(HasSubstr("Avpipe-test")));
}

TEST_F(AvpipeTestDaemon, RecordsOneThousandFramesAcrossAnInterruption)
{
	start({ "-w", "160", "-h", "128", "-f", "60" });
	ASSERT_TRUE(ready()) << output();
	// The recording file exists from the start but stays empty until code 10.
	EXPECT_TRUE(recording().empty());

	send({ 10 });
	ASSERT_TRUE(outputShows("received ZOLCMD_WRITE\n"));
	auto deadline = Clock::now() + 15s;
	// Waits for at least 100 decodable pictures, so the interruption lands mid-recording.
	while (decodeH264(recording()).pictures < 100 && Clock::now() < deadline)
		std::this_thread::sleep_for(100ms);

	/* A snapshot request ends the recording early. */
	send({ 13, 4 });
	Picture pic = snapshot(4, 160, 128);
	EXPECT_EQ(pic.width, 160u);
	H264Result part = recordingSettles(1, 10s);
	EXPECT_GE(part.pictures, 100);
	EXPECT_LT(part.pictures, 1000);
	EXPECT_EQ(part.errors, 0);

	/* The next recording takes only the frames still missing to a thousand. */
	send({ 10 });
	// The total is checked over the whole file, so both recordings together must make exactly 1000
	// pictures.
	H264Result whole = recordingSettles(1000, 30s);
	EXPECT_EQ(whole.pictures, 1000);
	EXPECT_EQ(whole.errors, 0);
	EXPECT_TRUE(whole.sameSize);
	EXPECT_EQ(whole.width, 160);
	EXPECT_EQ(whole.height, 128);

	ASSERT_TRUE(stopsCleanly()) << output();
	// The stop adds no pictures after the 1000.
	EXPECT_EQ(decodeH264(recording()).pictures, 1000);
}

TEST_F(AvpipeTestDaemon, SnapshotsTheCaptureFrameAndStreamsVideo)
{
	// The receiver is bound before the start, so no early datagram can go unseen.
	UdpReceiver video(27182);
	ASSERT_TRUE(video.bound());
	start({ "-w", "640", "-h", "480", "-f", "60" });
	ASSERT_TRUE(ready()) << output();

	send({ 13, 5 });
	Picture pic = snapshot(5, 640, 480);
	ASSERT_EQ(pic.width, 640u) << output();
	ASSERT_EQ(pic.height, 480u);
	/* The colour bars of the capture's pattern: yellow, red and blue. */
	const unsigned int y = 480 / 3;
	// Sampling points in row 160: x = 640/16*3 = 120, 640/16*11 = 440 and 640/16*13 = 520.
	const unsigned char *yellow = pic.at(640 / 16 * 3, y);
	const unsigned char *red = pic.at(640 / 16 * 11, y);
	const unsigned char *blue = pic.at(640 / 16 * 13, y);
	EXPECT_GT(yellow[0], 140);
	EXPECT_GT(yellow[1], 140);
	EXPECT_LT(yellow[2], 60);
	EXPECT_GT(red[0], 120);
	EXPECT_LT(red[1], 60);
	EXPECT_LT(red[2], 60);
	EXPECT_LT(blue[0], 60);
	EXPECT_LT(blue[1], 60);
	EXPECT_GT(blue[2], 120);

	/* Nothing leaves before video streaming is switched on. */
	EXPECT_TRUE(video.next(300ms).empty());
	send({ 12 });
	/* Two seconds: decoding starts at the first IDR picture, one comes a second. */
	std::vector<Bytes> datagrams = video.collect(120, 10s);
	Bytes stream;
	for (const Bytes &d : datagrams)
		stream.insert(stream.end(), d.begin(), d.end());
	H264Result h264 = decodeH264(stream);
	EXPECT_GE(h264.pictures, 50);
	EXPECT_EQ(h264.width, 640);
	EXPECT_EQ(h264.height, 480);
	// Code 21 switches video streaming off. The port must then fall quiet within 3 seconds.
	send({ 21 });
	EXPECT_TRUE(video.drainUntilQuiet(300ms, 3s));

	ASSERT_TRUE(stopsCleanly()) << output();
	/* The stop waits for the snapshot thread: no slot file is cut off. */
	EXPECT_TRUE(
		inOrder(output(), { "received ZOLCMD_STOP\n", "FrameCaptureWriteTask - exiting ...",
				    "IL Client deinitialized " }));
	// Neither the snapshot nor the streaming wrote into the recording.
	EXPECT_TRUE(recording().empty()) << "nothing was recorded";
}

TEST_F(AvpipeTestDaemon, SnapshotsOnlyFramesThatFitTheSnapshotBuffer)
{
	/* 1920 x 1080 fills the buffer; 8 lines more do not fit. */
	start({ "-w", "1920", "-h", "1080", "-f", "60" });
	ASSERT_TRUE(ready()) << output();
	// 1920 x 1080 x 3 / 2 = 3110400 bytes passes the snapshot thread's size check.
	send({ 13, 1 });
	Picture full = snapshot(1, 1920, 1080);
	EXPECT_EQ(full.width, 1920u) << output();
	EXPECT_EQ(full.height, 1080u);
	ASSERT_TRUE(stopsCleanly()) << output();

	// 1920 x 1088 x 3 / 2 = 3133440 bytes fails it, so the snapshot thread leaves at once and
	// prints why.
	start({ "-w", "1920", "-h", "1088", "-f", "60" });
	ASSERT_TRUE(ready()) << output();
	EXPECT_TRUE(outputShows("*** frame 1920x1088 does not fit the snapshot buffer"))
		<< output();
	send({ 13, 2 });
	// Gives the grab and any encode time to happen before the stop.
	std::this_thread::sleep_for(500ms);
	ASSERT_TRUE(stopsCleanly()) << output();
	struct stat st;
	// No slot file may appear for the refused size.
	EXPECT_NE(stat((root + "/mnt/zol/snapshots/slot2.jpg").c_str(), &st), 0);
}

TEST_F(AvpipeTestDaemon, EncodesTheDefaultAudioDeviceUntilTheStop)
{
	UdpReceiver audio(27183);
	ASSERT_TRUE(audio.bound());
	start({ "-w", "160", "-h", "128", "-f", "60", "-a", "1" });
	ASSERT_TRUE(ready()) << output();
	ASSERT_TRUE(outputShows("... here we go (Audio) ...")) << output();
	// Audio datagrams are not sent before code 11.
	EXPECT_TRUE(audio.next(300ms).empty());

	send({ 11 });
	AacResult aac = listen(audio);
	EXPECT_EQ(aac.errors, 0);
	EXPECT_GT(aac.frames, 150);
	EXPECT_EQ(aac.sampleRate, 44100);
	EXPECT_EQ(aac.channels, 2);
	/* The default device's tone block, read at 44100 Hz. */
	EXPECT_NEAR(aac.frequency, 984.375 * 44100 / 48000, 30);
	EXPECT_THAT(errors(), Not(HasSubstr("periodsize"))) << "1024 frames granted as asked";

	// Code 20 silences the audio port, and code 7 afterwards brings datagrams back.
	send({ 20 });
	EXPECT_TRUE(audio.drainUntilQuiet(300ms, 3s));
	send({ 7 });
	EXPECT_FALSE(audio.next(5s).empty());

	ASSERT_TRUE(stopsCleanly()) << output();
	std::string out = output();
	// The audio thread ends and logs its marks before main starts waiting on the video thread.
	EXPECT_TRUE(inOrder(out, { "End of (audio) stream processed", "AUDIO: mark 1\n",
				   "AUDIO: mark 2\n", "AUDIO: mark 3\n", "AUDIO: mark 4\n",
				   "AUDIO: mark 5\n", "*** Audio Encode End ***\n",
				   "*** waiting on pthread_join(video) ***" }))
		<< out;
	EXPECT_THAT(out, HasSubstr("*** DONE (main) !!!! ***"));
}

TEST_F(AvpipeTestDaemon, InterruptEndsOnlyTheAudio)
{
	UdpReceiver audio(27183), video(27182);
	ASSERT_TRUE(audio.bound() && video.bound());
	start({ "-w", "160", "-h", "128", "-f", "60", "-a", "1" });
	ASSERT_TRUE(ready()) << output();
	send({ 7 });
	ASSERT_FALSE(audio.next(5s).empty());

	// The first SIGINT must end the audio thread and silence its port.
	kill(pid, SIGINT);
	ASSERT_TRUE(outputShows("*** Audio Encode End ***")) << output();
	EXPECT_TRUE(audio.drainUntilQuiet(300ms, 3s));
	// A second SIGINT, with no audio thread left, must not end the process.
	kill(pid, SIGINT);

	/* Video and the control socket are still there. */
	video.drainUntilQuiet(0ms, 1s);
	EXPECT_FALSE(video.next(5s).empty());
	// The control socket still accepts the stop after both interrupts.
	ASSERT_TRUE(stopsCleanly()) << output();
}

} // namespace
