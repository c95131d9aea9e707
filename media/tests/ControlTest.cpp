/*
 * The control thread's command table, fed one datagram at a time in the
 * test's process: the shared words, and the starts, stops and joins of real
 * pipeline threads (the simulated OpenMAX IL stack, real ALSA and libjpeg).
 * Nothing here streams, so no fixed port is used.
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <jpeglib.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <OMX_Core.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "audio.h"
#include "control.h"

namespace
{

using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;

const std::string kBoardTree = std::string(ZOL_SOURCE_DIR) + "/platform/board/tree";

void packet(unsigned char (&out)[ADMIN_PACKET_SIZE], std::initializer_list<int32_t> words)
{
	unsigned int i = 0;
	for (int32_t w : words) {
		uint32_t v = static_cast<uint32_t>(w);
		for (int b = 0; b < 4; b++)
			out[4 * i + b] = static_cast<unsigned char>(v >> (8 * b));
		i++;
	}
	for (; i < ADMIN_PACKET_SIZE / 4; i++)
		for (int b = 0; b < 4; b++)
			out[4 * i + b] = 0;
}

class MediaControl : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		setenv("ALSA_CONFIG_PATH", (kBoardTree + "/etc/asound.conf").c_str(), 1);
		OMX_Init();
		gVideoStateZolSem = new semp_t;
		semp_init(gVideoStateZolSem, 0);
		gAudioStateZolSem = new semp_t;
		semp_init(gAudioStateZolSem, 0);
	}

	void SetUp() override
	{
		char tmpl[] = "/tmp/media-control-XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		root = tmpl;
		ASSERT_EQ(system(installAudio().c_str()), 0);
		setenv("ZOL_ROOT", root.c_str(), 1);
		setenv("ZOL_OMX_TRACE", (root + "/trace").c_str(), 1);
		args = {};
		snprintf(args.aac_codec, sizeof(args.aac_codec), "aaclc");
		args.aac_channels = 2;
		args.aac_bitrate = 192000;
		args.aac_samplerate = 48000;
		snprintf(args.aac_format, sizeof(args.aac_format), "ADTS");
		gAdminCmd = -1;
		gAdminSlot = 0;
		gZolStreamVideo = 0;
		gZolStreamAudio = 0;
		gAudioSource = 1;
	}

	void TearDown() override
	{
		/* Whatever a failed case left running ends before the next. */
		if (live.video || live.audio || live.jpeg)
			run({ ZOLCMD_STOP });
		ASSERT_EQ(system(("rm -rf " + root).c_str()), 0);
	}

	/* The board tree's audio: the capture plugin and its tones. */
	std::string installAudio() const
	{
		return "mkdir -p " + root + "/mnt/zol/snapshots && cp -R " + kBoardTree + "/usr " +
		       std::string(ZOL_BINARY_DIR) + "/board/usr " + root + "/";
	}

	bool run(std::initializer_list<int32_t> words)
	{
		unsigned char p[ADMIN_PACKET_SIZE];
		packet(p, words);
		return AdminExecuteCommand(&args, p, &live);
	}

	/* Runs one command and returns what it printed. */
	std::string runQuietly(std::initializer_list<int32_t> words, bool *result = nullptr)
	{
		testing::internal::CaptureStdout();
		bool r = run(words);
		fflush(stdout);
		if (result)
			*result = r;
		return testing::internal::GetCapturedStdout();
	}

	std::string file(const std::string &devicePath) const
	{
		std::ifstream in(root + devicePath);
		return std::string(std::istreambuf_iterator<char>(in), {});
	}

	Args args;
	AdminPipelines live;
	std::string root;
};

TEST_F(MediaControl, StreamFlagCommandsOnlySetFlags)
{
	struct Step {
		int code;
		int video;
		int audio;
	};
	const Step steps[] = {
		{ ZOLCMD_START, 1, 1 },	 { ZOLCMD_STOPA, 1, 0 },  { ZOLCMD_STOPV, 0, 0 },
		{ ZOLCMD_STARTA, 0, 1 }, { ZOLCMD_STARTV, 1, 1 }, { ZOLCMD_STOPV, 0, 1 },
	};
	for (const Step &s : steps) {
		EXPECT_TRUE(run({ s.code }));
		EXPECT_EQ(gZolStreamVideo.load(), s.video) << "after " << s.code;
		EXPECT_EQ(gZolStreamAudio.load(), s.audio) << "after " << s.code;
		EXPECT_EQ(gAdminCmd.load(), -1) << "after " << s.code;
	}
	EXPECT_FALSE(live.video || live.audio || live.jpeg);
}

TEST_F(MediaControl, UnknownCodesAreLoggedAndIgnored)
{
	for (int code : { 8, 10, 14, 100, -2 }) {
		bool result = false;
		std::string out = runQuietly({ code, 1, 2, 3, 4, 5 }, &result);
		char line[64];
		snprintf(line, sizeof(line), "received admin cmd [0x%08X], ignoring it ...\n",
			 static_cast<unsigned int>(code));
		EXPECT_TRUE(result);
		EXPECT_EQ(out, line);
	}
	EXPECT_EQ(gAdminCmd.load(), -1);
}

TEST_F(MediaControl, SnapshotStoresItsSlotAndALaterCommandReplacesIt)
{
	EXPECT_TRUE(run({ ZOLCMD_SNAPSHOT, 7 }));
	EXPECT_EQ(gAdminSlot.load(), 7);
	EXPECT_EQ(gAdminCmd.load(), ZOLCMD_SNAPSHOT);

	/* The interval comes before the interlace flag in the datagram. */
	std::string out = runQuietly({ ZOLCMD_APPLYNEWCFG, 1920, 1080, 33333, 1, 0 });
	EXPECT_THAT(out, HasSubstr("+++ got ZOLCMD_APPLYNEWCFG +++"));
	EXPECT_EQ(gAdminCmd.load(), ZOLCMD_APPLYNEWCFG);
	EXPECT_EQ(gAdminSlot.load(), 7);
	EXPECT_THAT(file("/trace"), HasSubstr("ConfigMsgQServerVpssM3 ConfigMsgQ bit_rate=0 "
					      "frameWidth=1920 frameHeight=1080 isInterlaced=1 "
					      "frameInterval=33333 videoDetected=0"));
}

TEST_F(MediaControl, StopsWithNothingRunningNeverBlock)
{
	EXPECT_TRUE(run({ ZOLCMD_START }));
	EXPECT_TRUE(run({ ZOLCMD_STOP_VIDEO_COMPONENT }));
	EXPECT_EQ(gAdminCmd.load(), ZOLCMD_STOP_VIDEO_COMPONENT);
	EXPECT_EQ(gZolStreamVideo.load(), 0);
	EXPECT_EQ(gZolStreamAudio.load(), 1);

	EXPECT_TRUE(run({ ZOLCMD_STOP_AUDIO_COMPONENT }));
	EXPECT_EQ(gAdminCmd.load(), ZOLCMD_STOP_AUDIO_COMPONENT);
	EXPECT_EQ(gZolStreamAudio.load(), 0);

	EXPECT_TRUE(run({ ZOLCMD_SWITCH_AUDIO_COMPONENT, 2 }));
	EXPECT_EQ(gAudioSource.load(), 2);
	EXPECT_EQ(gAdminCmd.load(), ZOLCMD_SWITCH_AUDIO_COMPONENT);

	EXPECT_TRUE(run({ ZOLCMD_START }));
	EXPECT_FALSE(run({ ZOLCMD_STOP }));
	EXPECT_EQ(gAdminCmd.load(), ZOLCMD_STOP);
	EXPECT_EQ(gZolStreamVideo.load(), 0);
	EXPECT_EQ(gZolStreamAudio.load(), 0);
}

/*
 * The daemon runs without the audio option here (with_audio 0): the thread
 * that 103 starts is still switched by 105 and ended by 104 and 9, so that
 * no audio thread outlives the stop inside the encoder.
 */
TEST_F(MediaControl, AudioPipelineStartsSwitchesAndStops)
{
	/* A stop request before any audio thread has nothing to end. */
	SignalProcess(2);

	std::string out = runQuietly({ ZOLCMD_START_AUDIO_COMPONENT, 1 });
	ASSERT_TRUE(live.audio);
	EXPECT_THAT(out, HasSubstr("*** StartAudioThread():  AUDIO thread created \n "));

	/* One audio thread at a time. */
	out = runQuietly({ ZOLCMD_START_AUDIO_COMPONENT, 2 });
	EXPECT_THAT(out, Not(HasSubstr("AUDIO thread created")));
	EXPECT_TRUE(live.audio);

	/* The switch returns once the thread has reopened its device. */
	out = runQuietly({ ZOLCMD_SWITCH_AUDIO_COMPONENT, 2 });
	EXPECT_THAT(out, HasSubstr("Using AUDIO_TYPE/ALSA: analog"));
	EXPECT_THAT(out, HasSubstr("Audio driver configuration changed. Source: 2 \n"));
	EXPECT_EQ(gAudioARGS.audio_type, 2);
	EXPECT_EQ(gAdminCmd.load(), -1);

	out = runQuietly({ ZOLCMD_STOP_AUDIO_COMPONENT });
	EXPECT_FALSE(live.audio);
	EXPECT_THAT(out, HasSubstr("*** waiting on pthread_join(audio) ***"));
	EXPECT_THAT(out, HasSubstr("*** Audio Encode End ***"));
	EXPECT_THAT(out, HasSubstr("*** done waiting on audio threads ***"));
	EXPECT_EQ(record_handle, nullptr);

	/* Stopped: a switch only records the source, a restart works. */
	EXPECT_TRUE(run({ ZOLCMD_SWITCH_AUDIO_COMPONENT, 1 }));
	out = runQuietly({ ZOLCMD_START_AUDIO_COMPONENT, 2 });
	EXPECT_TRUE(live.audio);
	EXPECT_THAT(out, HasSubstr("AUDIO thread created"));
	out = runQuietly({ ZOLCMD_SWITCH_AUDIO_COMPONENT, 1 });
	EXPECT_THAT(out, HasSubstr("Audio driver configuration changed. Source: 1 \n"));

	bool result = true;
	out = runQuietly({ ZOLCMD_STOP }, &result);
	EXPECT_FALSE(result);
	EXPECT_FALSE(live.audio);
	EXPECT_THAT(out, HasSubstr("*** Audio Encode End ***"));
}

TEST_F(MediaControl, FailedSwitchEndsTheAudioThreadWithoutBlocking)
{
	runQuietly({ ZOLCMD_START_AUDIO_COMPONENT, 1 });
	ASSERT_TRUE(live.audio);
	/* Returns once the thread runs its main loop. */
	runQuietly({ ZOLCMD_SWITCH_AUDIO_COMPONENT, 1 });

	/* The tones are gone: the new device cannot open. */
	ASSERT_EQ(system(("rm -rf " + root + "/usr").c_str()), 0);
	std::string out = runQuietly({ ZOLCMD_SWITCH_AUDIO_COMPONENT, 2 });
	EXPECT_THAT(out, HasSubstr("Audio driver configuration/change ***failed*** "));
	/* The thread's end post released the switch. */
	EXPECT_THAT(out, HasSubstr("*** Audio Encode End ***"));

	out = runQuietly({ ZOLCMD_STOP_AUDIO_COMPONENT });
	EXPECT_FALSE(live.audio);
	EXPECT_THAT(out, HasSubstr("*** done waiting on audio threads ***"));

	/* Ended and joined: a new start is not refused. */
	ASSERT_EQ(system(installAudio().c_str()), 0);
	out = runQuietly({ ZOLCMD_START_AUDIO_COMPONENT, 1 });
	EXPECT_TRUE(live.audio);
	EXPECT_THAT(out, HasSubstr("AUDIO thread created"));
}

/* True once the slot file is a whole JPEG of the size. */
bool wholeJpeg(const std::string &path, unsigned int width, unsigned int height)
{
	FILE *in = fopen(path.c_str(), "rb");
	if (!in)
		return false;
	std::string bytes;
	char chunk[4096];
	size_t n;
	while ((n = fread(chunk, 1, sizeof(chunk), in)) > 0)
		bytes.append(chunk, n);
	fclose(in);
	if (bytes.size() < 4 || bytes.compare(bytes.size() - 2, 2, "\xFF\xD9") != 0)
		return false;

	jpeg_decompress_struct cinfo;
	jpeg_error_mgr jerr;
	cinfo.err = jpeg_std_error(&jerr);
	jpeg_create_decompress(&cinfo);
	jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
	bool ok = jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK && cinfo.image_width == width &&
		  cinfo.image_height == height;
	jpeg_destroy_decompress(&cinfo);
	return ok;
}

TEST_F(MediaControl, VideoPipelineRestartsAndTakesSnapshots)
{
	std::string out = runQuietly({ ZOLCMD_START_VIDEO_COMPONENT, 640, 480, 0, 30 });
	ASSERT_TRUE(live.video);
	ASSERT_TRUE(live.jpeg);

	/* One pipeline on the hardware at a time. */
	out = runQuietly({ ZOLCMD_START_VIDEO_COMPONENT, 320, 240, 0, 30 });
	EXPECT_THAT(out, Not(HasSubstr("VIDEO thread created")));

	run({ ZOLCMD_SNAPSHOT, 4 });
	std::string slot = root + "/mnt/zol/snapshots/slot4.jpg";
	auto deadline = std::chrono::steady_clock::now() + 10s;
	while (!wholeJpeg(slot, 640, 480) && std::chrono::steady_clock::now() < deadline)
		std::this_thread::sleep_for(20ms);
	EXPECT_TRUE(wholeJpeg(slot, 640, 480));

	out = runQuietly({ ZOLCMD_STOP_VIDEO_COMPONENT });
	EXPECT_FALSE(live.video);
	EXPECT_FALSE(live.jpeg);
	EXPECT_THAT(out, HasSubstr("*** Video Encode End ***"));
	EXPECT_THAT(out, HasSubstr("*** done waiting on video threads ***"));

	/* 102 and 101 alternate; a second 102 finds nothing to wait for. */
	EXPECT_TRUE(run({ ZOLCMD_STOP_VIDEO_COMPONENT }));
	runQuietly({ ZOLCMD_START_VIDEO_COMPONENT, 320, 240, 0, 30 });
	ASSERT_TRUE(live.video);
	run({ ZOLCMD_SNAPSHOT, 5 });
	slot = root + "/mnt/zol/snapshots/slot5.jpg";
	deadline = std::chrono::steady_clock::now() + 10s;
	while (!wholeJpeg(slot, 320, 240) && std::chrono::steady_clock::now() < deadline)
		std::this_thread::sleep_for(20ms);
	EXPECT_TRUE(wholeJpeg(slot, 320, 240));
	runQuietly({ ZOLCMD_STOP_VIDEO_COMPONENT });
	EXPECT_FALSE(live.video);
}

} // namespace
