/*
 * The whole appliance through its real clients: HTTP requests, the console
 * in the appliance's namespaces, the UDP streams decoded with libavcodec
 * and the snapshots with libjpeg.  ctrld runs the real media daemon, as
 * scripts/demo does.
 */
#include <signal.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Appliance.h"
#include "H264Probe.h"
#include "MediaDecode.h"
#include "UdpReceiver.h"

namespace
{

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const unsigned short kVideoPort = 27182;
const unsigned short kAudioPort = 27183;

struct Size {
	unsigned int width;
	unsigned int height;
};

/* What a receiver of the H.264 stream saw in a stretch of it. */
struct VideoRun {
	std::vector<videotest::H264Probe::Picture> pictures;
	double rate = 0; /* pictures per second */
};

VideoRun watchVideo(UdpReceiver &video, std::chrono::seconds span)
{
	VideoRun run;
	/* Received first and decoded afterwards, so that decoding never holds up the receiving. */
	std::vector<Bytes> datagrams;
	Bytes d = video.next(10s);
	Clock::time_point first = Clock::now();
	Clock::time_point last = first;
	while (!d.empty()) {
		datagrams.push_back(std::move(d));
		last = Clock::now();
		if (last - first >= span)
			break;
		d = video.next(2s);
	}

	videotest::H264Probe probe;
	for (const Bytes &datagram : datagrams)
		probe.feed(datagram.data(), datagram.size());
	probe.finish();
	run.pictures = probe.pictures();
	double seconds = std::chrono::duration<double>(last - first).count();
	/* From the arrival of the first picture to that of the last. */
	if (seconds > 0 && run.pictures.size() > 1)
		run.rate = (run.pictures.size() - 1) / seconds;
	return run;
}

::testing::AssertionResult allOfSize(const VideoRun &run, Size size)
{
	if (run.pictures.empty())
		return ::testing::AssertionFailure() << "no picture decoded";
	for (const auto &pic : run.pictures) {
		if (pic.width != static_cast<int>(size.width) ||
		    pic.height != static_cast<int>(size.height))
			return ::testing::AssertionFailure()
			       << "a picture of " << pic.width << "x" << pic.height;
	}
	return ::testing::AssertionSuccess();
}

/* A whole JPEG of that size in the file, within a few seconds. */
::testing::AssertionResult jpegOfSize(const std::string &path, Size size)
{
	Picture pic;
	eventually(
		[&] {
			pic = decodeJpeg(path);
			return pic.width == size.width && pic.height == size.height;
		},
		5s);
	if (pic.width == size.width && pic.height == size.height)
		return ::testing::AssertionSuccess();
	return ::testing::AssertionFailure()
	       << path << " holds a JPEG of " << pic.width << "x" << pic.height;
}

std::string saved(const std::string &body, const std::string &path)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out << body;
	return path;
}

class WholeAppliance : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(video_.bound() && audio_.bound());
		ASSERT_TRUE(appliance_.start()) << appliance_.output();
	}

	/* An HTTP GET that the API answers with "webapi completed". */
	void completes(const std::string &target)
	{
		HttpReply r = appliance_.get(target);
		EXPECT_EQ(r.status, 200) << target;
		EXPECT_NE(r.body.find("webapi completed"), std::string::npos) << target << r.body;
	}

	bool quiet(UdpReceiver &rx) { return rx.drainUntilQuiet(500ms, 10s); }

	/* Fetches a snapshot over HTTP into the test's directory. */
	std::string fetch(const std::string &target, const std::string &name)
	{
		HttpReply r = appliance_.get(target);
		EXPECT_EQ(r.status, 200) << target;
		return saved(r.body, appliance_.host("/" + name));
	}

	std::string slot(int n) const
	{
		return appliance_.host("/mnt/zol/snapshots/slot" + std::to_string(n) + ".jpg");
	}

	UdpReceiver video_{ kVideoPort };
	UdpReceiver audio_{ kAudioPort };
	Appliance appliance_;
};

const Size k720p = { 1280, 720 };

TEST_F(WholeAppliance, SnapshotsOfTheCurrentPictureOverHttpAndFromTheConsole)
{
	EXPECT_TRUE(jpegOfSize(fetch("/snapit/slot3.jpg", "fetched3.jpg"), k720p));
	EXPECT_TRUE(jpegOfSize(slot(3), k720p));

	completes("/snapshot?slot=5");
	EXPECT_TRUE(jpegOfSize(slot(5), k720p));
	EXPECT_TRUE(jpegOfSize(fetch("/snapshots/slot5.jpg", "served5.jpg"), k720p));

	std::string out = appliance_.console({ "snap 6", "exit" });
	EXPECT_TRUE(jpegOfSize(slot(6), k720p)) << out;
	EXPECT_TRUE(jpegOfSize(fetch("/snapshots/slot6.jpg", "served6.jpg"), k720p));
}

TEST_F(WholeAppliance, StreamsStartAndStopOverHttpAndFromTheConsole)
{
	/* Nothing leaves before streaming starts. */
	EXPECT_TRUE(video_.next(500ms).empty());
	EXPECT_TRUE(audio_.next(10ms).empty());

	completes("/stream?start=video");
	VideoRun run = watchVideo(video_, 4s);
	EXPECT_TRUE(allOfSize(run, k720p));
	EXPECT_NEAR(run.rate, 30, 3) << "pictures per second at 1280x720p@30";
	std::cout << "H.264 at 1280x720p@30: " << run.pictures.size() << " pictures, " << run.rate
		  << " per second\n";
	EXPECT_TRUE(audio_.next(10ms).empty()) << "video only";
	completes("/stream?stop=1");
	EXPECT_TRUE(quiet(video_));

	completes("/stream?start=audio");
	AacResult aac = decodeAac(audio_.collect(200, 10s));
	EXPECT_EQ(aac.errors, 0);
	EXPECT_GT(aac.frames, 150);
	EXPECT_EQ(aac.sampleRate, 48000);
	EXPECT_EQ(aac.channels, 2);
	EXPECT_TRUE(video_.next(300ms).empty()) << "audio only";
	completes("/stream?stop=1");
	EXPECT_TRUE(quiet(audio_));

	/* Both from the console, and stopped from there. */
	appliance_.console({ "stream start", "exit" });
	EXPECT_TRUE(allOfSize(watchVideo(video_, 1s), k720p));
	EXPECT_GT(decodeAac(audio_.collect(50, 10s)).frames, 30);
	appliance_.console({ "stream stop", "exit" });
	EXPECT_TRUE(quiet(video_));
	EXPECT_TRUE(quiet(audio_));
}

TEST_F(WholeAppliance, ResolutionChangesFromTheConsoleAndTheVideoRoute)
{
	const struct {
		const char *how;
		Size size;
		const char *saved;
	} changes[] = {
		{ "console", { 640, 480 }, "video.input.resolution=640x480p@30" },
		{ "/video?format=hdmi&resolution=800x600p@30",
		  { 800, 600 },
		  "video.input.resolution=800x600p@30" },
	};
	int restarts = 1;
	for (const auto &change : changes) {
		SCOPED_TRACE(change.how);
		if (std::string(change.how) == "console")
			appliance_.console({ "video-resolution 640x480p@30", "exit" });
		else
			completes(change.how);
		/* The media daemon's video pipeline starts again at the new size. */
		restarts++;
		ASSERT_TRUE(appliance_.outputShows("... here we go (Video) ...", restarts, 20s))
			<< appliance_.output();

		completes("/stream?start=video");
		EXPECT_TRUE(allOfSize(watchVideo(video_, 1s), change.size));
		completes("/stream?stop=1");
		EXPECT_TRUE(quiet(video_));

		std::string snap = fetch("/snapit/slot2.jpg", "resized.jpg");
		EXPECT_TRUE(jpegOfSize(snap, change.size));
		std::string properties = appliance_.readFile("/properties.txt");
		EXPECT_NE(properties.find(change.saved), std::string::npos) << properties;
	}
}

TEST_F(WholeAppliance, MediaDaemonEndsWithTheController)
{
	pid_t daemon = appliance_.mediaDaemon();
	ASSERT_GT(daemon, 0);
	ASSERT_TRUE(appliance_.stopController());
	EXPECT_TRUE(eventually([daemon] { return kill(daemon, 0) != 0; }, 5s))
		<< "the media daemon outlived ctrld";
}

} // namespace
