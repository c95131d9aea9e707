/*
 * avpiped as a process on a board tree, steered by control datagrams on
 * 127.0.0.1:31415 and heard on its UDP outputs.  The test binary runs in
 * fresh namespaces (nsrun), each case in its own, so the fixed ports are
 * private.  AAC is decoded with libavcodec, snapshots with libjpeg.
 */
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DaemonHarness.h"

namespace
{

using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Datagram = Bytes;

bool wholeJpeg(const std::string &path, unsigned int width, unsigned int height)
{
	Picture pic = decodeJpeg(path);
	return pic.width == width && pic.height == height;
}

class MediaAvpiped : public DaemonHarness
{
protected:
	MediaAvpiped() : DaemonHarness("/tmp/media-avpiped-XXXXXX") {}

	void start(const std::vector<std::string> &options)
	{
		std::string log = root + "/avpiped.log";
		launch(std::string(ZOL_BINARY_DIR) + "/media/avpiped", "avpiped.xv5T", options, log,
		       log);
	}

	std::string log() const { return readFile(root + "/avpiped.log"); }

	bool logShows(const std::string &text, std::chrono::seconds limit = 10s,
		      int times = 1) const
	{
		return fileShows(root + "/avpiped.log", text, limit, times);
	}

	AacResult listen(UdpReceiver &audio, size_t count = 300)
	{
		return DaemonHarness::listen(audio, count);
	}
};

TEST_F(MediaAvpiped, StreamsAudioAndVideoTakesASnapshotAndStops)
{
	UdpReceiver audio(27183), video(27182);
	ASSERT_TRUE(audio.bound() && video.bound());
	start({ "-w", "640", "-h", "480", "-i", "0", "-f", "30", "-a", "1" });
	ASSERT_TRUE(ready()) << log();

	/* Nothing leaves before the streams are switched on. */
	EXPECT_TRUE(audio.next(300ms).empty());
	EXPECT_TRUE(video.next(10ms).empty());

	send({ 7 });
	AacResult aac = listen(audio);
	EXPECT_EQ(aac.errors, 0);
	EXPECT_GT(aac.frames, 250);
	EXPECT_EQ(aac.sampleRate, 48000);
	EXPECT_EQ(aac.channels, 2);
	EXPECT_NEAR(aac.frequency, 984.375, 30) << "the digital input's tone";

	Datagram h264 = video.next(kStreamStart);
	ASSERT_GE(h264.size(), 5u);
	EXPECT_EQ(h264[0], 0);
	EXPECT_EQ(h264[1], 0);
	EXPECT_TRUE(h264[2] == 1 || (h264[2] == 0 && h264[3] == 1)) << "an Annex B start code";

	/* Stop-audio-stream: the encoder runs on, nothing is sent. */
	send({ 20 });
	EXPECT_TRUE(audio.drainUntilQuiet(300ms, 3s));

	send({ 13, 3 });
	std::string slot = root + "/mnt/zol/snapshots/slot3.jpg";
	auto deadline = Clock::now() + 10s;
	while (!wholeJpeg(slot, 640, 480) && Clock::now() < deadline)
		std::this_thread::sleep_for(20ms);
	EXPECT_TRUE(wholeJpeg(slot, 640, 480)) << log();
	EXPECT_TRUE(logShows("jpeg[03:00001] took: "));

	send({ 9 });
	ASSERT_TRUE(exited(10s)) << log();
	EXPECT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 0);
	std::string out = log();
	EXPECT_THAT(out, HasSubstr("received ZOLCMD_START\n"));
	EXPECT_THAT(out, HasSubstr("*** Audio Encode End ***"));
	EXPECT_THAT(out, HasSubstr("*** Video Encode End ***"));
	/* The snapshot thread is waited for too: nothing runs on into the exit. */
	size_t jpegJoin = out.find("*** waiting on pthread_join(jpeg) ***");
	size_t jpegEnd = out.find("Frame2JpegTask - exiting ...");
	size_t mainEnd = out.find("*** DONE (main) !!!! ***");
	ASSERT_NE(mainEnd, std::string::npos) << out;
	EXPECT_LT(jpegJoin, mainEnd) << out;
	EXPECT_LT(jpegEnd, mainEnd) << out;
}

TEST_F(MediaAvpiped, LongOptionsAnalogInputAndSourceSwitch)
{
	UdpReceiver audio(27183);
	ASSERT_TRUE(audio.bound());
	start({ "--width=640", "--height", "480", "--interlaced=0", "--framerate=30",
		"--audio=2" });
	ASSERT_TRUE(ready()) << log();
	std::string out = log();
	EXPECT_THAT(out, HasSubstr("*** processing <audio> option 1n ***\n"
				   "*** processing <audio> option 2n ***\n"
				   "aac_codec: aaclc\n"
				   "aac_channnels :2\n"
				   "aac_bitrate : 192000\n"
				   "aac_samplerate : 48000\n"
				   "aac_format :ADTS\n"
				   "video_interlaced: 0\n"
				   "h264_width: 640\n"
				   "h264_height:480\n"
				   "h264_framerate : 30\n"
				   "h264_bitrate: 3000000\n"
				   "===============================\n"
				   "Avpiped\n"));

	send({ 11 });
	EXPECT_NEAR(listen(audio).frequency, 515.625, 30) << "the analog input's tone";

	send({ 105, 1 });
	ASSERT_TRUE(logShows("Audio driver configuration changed. Source: 1 \n"));
	EXPECT_NEAR(listen(audio).frequency, 984.375, 30) << "after the switch to digital";

	send({ 104 });
	ASSERT_TRUE(logShows("*** done waiting on audio threads ***"));
	EXPECT_TRUE(audio.drainUntilQuiet(300ms, 3s));

	/*
	 * A restarted audio pipeline sends only once its flag is set again.
	 * The audio thread of the start-up left the same line: the restart's
	 * is the second.
	 */
	send({ 103, 2 });
	ASSERT_TRUE(logShows("*** StartAudioThread():  AUDIO thread created", 10s, 2)) << log();
	EXPECT_TRUE(audio.next(300ms).empty());
	send({ 11 });
	EXPECT_NEAR(listen(audio).frequency, 515.625, 30);

	send({ 9 });
	ASSERT_TRUE(exited(10s)) << log();
	EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(MediaAvpiped, ShortDatagramIsCarriedOutAndAnEmptyOneEndsTheDaemon)
{
	UdpReceiver audio(27183);
	ASSERT_TRUE(audio.bound());
	start({ "-w", "320", "-h", "240", "-f", "30", "-a", "1" });
	ASSERT_TRUE(ready()) << log();

	send({ 7 }, 4);
	EXPECT_FALSE(audio.next(kStreamStart).empty());

	send({}, 0);
	ASSERT_TRUE(exited(10s)) << log();
	EXPECT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 0);
	/* The pipelines are stopped before the process ends under them. */
	std::string out = log();
	EXPECT_THAT(out, HasSubstr("*** Audio Encode End ***"));
	EXPECT_THAT(out, HasSubstr("*** Video Encode End ***"));
	EXPECT_THAT(out, HasSubstr("*** DONE (main) !!!! ***"));
}

/*
 * A daemon that keeps up holds no backlog: the count is within 2%.  The
 * thread checker's build may fall behind for a while on a busy host and
 * catch up again without an overrun; what it held when the count began, or
 * holds when it ends, is at most the capture ring (16 periods), the
 * encoder's input, its four coded units waiting and its output: 22 frames,
 * still well short of a wrong clock (44.1 kHz would be 38 frames off).
 */
constexpr double kRateTolerance = kCheckedScale > 1 ? 22 : 468.75 * 0.02;

/* AAC datagrams that arrive within the duration, once the first has come. */
size_t countFor(UdpReceiver &audio, std::chrono::milliseconds duration)
{
	audio.drainUntilQuiet(0ms, 200ms);
	if (audio.next(kStreamStart).empty())
		return 0;
	size_t count = 0;
	auto end = Clock::now() + duration;
	for (auto now = Clock::now(); now < end; now = Clock::now()) {
		if (!audio.next(std::chrono::duration_cast<std::chrono::milliseconds>(end - now))
			     .empty())
			count++;
	}
	return count;
}

TEST_F(MediaAvpiped, AudioStreamsAtTheRateOfTheSampleClock)
{
	UdpReceiver audio(27183);
	ASSERT_TRUE(audio.bound());
	start({ "-w", "320", "-h", "240", "-f", "30", "-a", "1" });
	ASSERT_TRUE(ready()) << log();
	send({ 11 });

	/* 48000 Hz in frames of 1024 samples: 468.75 frames in 10 s. */
	size_t frames = countFor(audio, 10s);
	EXPECT_NEAR(static_cast<double>(frames), 468.75, kRateTolerance) << log();
	EXPECT_THAT(log(), Not(HasSubstr("overrun occurred()")));
}

TEST_F(MediaAvpiped, CaptureOverrunIsRecoveredAndTheStreamGoesOn)
{
	UdpReceiver audio(27183);
	ASSERT_TRUE(audio.bound());
	start({ "-w", "320", "-h", "240", "-f", "30", "-a", "2" });
	ASSERT_TRUE(ready()) << log();
	send({ 11 });
	ASSERT_FALSE(audio.next(kStreamStart).empty());

	std::string overrunSwitch = root + "/tmp/alsa-overrun";
	std::ofstream(overrunSwitch).put('1');
	ASSERT_TRUE(logShows("overrun occurred()\n")) << log();
	EXPECT_NE(access(overrunSwitch.c_str(), F_OK), 0) << "the switch is taken";

	/* Prepared again, the input goes on with its own tone. */
	AacResult aac = listen(audio, 100);
	EXPECT_EQ(aac.errors, 0);
	EXPECT_NEAR(aac.frequency, 515.625, 30);

	send({ 9 });
	ASSERT_TRUE(exited(10s)) << log();
	EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(MediaAvpiped, InterruptEndsOnlyTheAudio)
{
	UdpReceiver audio(27183), video(27182);
	ASSERT_TRUE(audio.bound() && video.bound());
	start({ "-w", "320", "-h", "240", "-f", "30", "-a", "1" });
	ASSERT_TRUE(ready()) << log();
	send({ 7 });
	ASSERT_FALSE(audio.next(kStreamStart).empty());

	kill(pid, SIGINT);
	ASSERT_TRUE(logShows("*** Audio Encode End ***"));
	EXPECT_TRUE(audio.drainUntilQuiet(300ms, 3s));
	kill(pid, SIGINT);

	/* Video and the control socket are still there. */
	video.drainUntilQuiet(0ms, 1s);
	EXPECT_FALSE(video.next(kStreamStart).empty());
	send({ 13, 9 });
	auto deadline = Clock::now() + 10s;
	std::string slot = root + "/mnt/zol/snapshots/slot9.jpg";
	while (!wholeJpeg(slot, 320, 240) && Clock::now() < deadline)
		std::this_thread::sleep_for(20ms);
	EXPECT_TRUE(wholeJpeg(slot, 320, 240));

	send({ 9 });
	ASSERT_TRUE(exited(10s)) << log();
	EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(MediaAvpiped, WithoutAudioOptionNoAudioThreadRuns)
{
	UdpReceiver audio(27183);
	ASSERT_TRUE(audio.bound());
	start({ "-w", "320", "-h", "240", "-f", "25" });
	ASSERT_TRUE(ready()) << log();
	send({ 7 });
	send({ 104 });
	ASSERT_TRUE(logShows("*** done waiting on audio threads ***"));
	EXPECT_TRUE(audio.next(300ms).empty());
	EXPECT_THAT(log(), Not(HasSubstr("AUDIO thread created")));

	send({ 9 });
	ASSERT_TRUE(exited(10s)) << log();
	EXPECT_EQ(WEXITSTATUS(status), 0);
}

std::string badLineName(const ::testing::TestParamInfo<std::vector<std::string>> &info)
{
	static const char *const names[] = { "NoFrameRate", "LettersForWidth", "ExtraWord",
					     "UnknownOption", "MissingArgument" };
	return names[info.index];
}

class MediaAvpipedUsage : public MediaAvpiped,
			  public ::testing::WithParamInterface<std::vector<std::string>>
{
};

INSTANTIATE_TEST_SUITE_P(
	BadLines, MediaAvpipedUsage,
	::testing::Values(std::vector<std::string>{ "-w", "1280", "-h", "720" },
			  std::vector<std::string>{ "-w", "abc", "-h", "720", "-f", "30" },
			  std::vector<std::string>{ "-w", "1280", "-h", "720", "-f", "30", "more" },
			  std::vector<std::string>{ "-x", "1", "-w", "1280", "-h", "720", "-f",
						    "30" },
			  std::vector<std::string>{ "-w", "1280", "-h", "720", "-f" }),
	badLineName);

TEST_P(MediaAvpipedUsage, BadCommandLineExitsWithUsageBeforeTheBanner)
{
	start(GetParam());
	ASSERT_TRUE(exited(10s));
	EXPECT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 1);
	std::string out = log();
	EXPECT_THAT(out, HasSubstr("--width"));
	EXPECT_THAT(out, HasSubstr("--framerate"));
	EXPECT_THAT(out, Not(HasSubstr("Avpiped")));
}

} // namespace
