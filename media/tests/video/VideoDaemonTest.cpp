/*
 * avpiped as ctrld runs it, on a board tree of its own and in a network
 * namespace of its own, steered with control datagrams: the video stream,
 * a restart with a new size, a snapshot, the stop; and a set-up step that
 * fails, which ends the daemon with status 1.
 */
#include "H264Probe.h"
#include "VideoTestSupport.h"

#include "avpiped.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace videotest
{
namespace
{

class VideoDaemon : public ::testing::Test
{
protected:
	// Polls and waits below give up after this many milliseconds, counted as the sum of their
	// sleeps, so real time runs somewhat longer.
	static constexpr int kWaitMs = 20000;

	void SetUp() override
	{
		// The daemon is bound to fixed ports, so each test gets its own network namespace and
		// loopback; without root the namespace cannot be made and the test stops here.
		ASSERT_TRUE(enterNetNamespace()) << "needs root for a network namespace";
		ASSERT_FALSE(dir_.path().empty());
		root_ = dir_.path() + "/root";
		// The board tree is built by the platform's mkboard script under the test's temporary
		// directory; the paths are single-quoted for the shell, and its output is discarded so
		// only its exit status counts.
		std::string mkboard = std::string(ZOL_SOURCE_DIR) + "/platform/board/mkboard '" +
				      root_ + "' '" + ZOL_BINARY_DIR + "' >/dev/null";
		ASSERT_EQ(system(mkboard.c_str()), 0);
	}

	void TearDown() override
	{
		// A daemon still running after a failed assertion is killed and reaped; waitExit sets pid_
		// to -1 once it has reaped one, so that case is skipped.
		if (pid_ > 0) {
			kill(pid_, SIGKILL);
			waitpid(pid_, nullptr, 0);
		}
	}

	void spawn(std::vector<std::string> args, const char *faults = nullptr)
	{
		std::string out = dir_.path() + "/stdout";
		std::string err = dir_.path() + "/stderr";
		// On a failed fork the assertion returns from spawn with pid_ negative, which TearDown
		// ignores.
		pid_ = fork();
		ASSERT_GE(pid_, 0);
		if (pid_ == 0) {
			// Only the child changes its environment, so the fault switch never reaches the test
			// process itself.
			setenv("ZOL_ROOT", root_.c_str(), 1);
			if (faults)
				setenv("ZOL_OMX_FAULTS", faults, 1);
			else
				unsetenv("ZOL_OMX_FAULTS");
			int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
			int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
			// The daemon's standard output and error land in files that output(), errors() and
			// waitOutput() read back.
			dup2(o, 1);
			dup2(e, 2);
			// argv[0] is prepended and the list ends with nullptr as execv needs; the pointers
			// stay valid because args lives in this frame until exec replaces the process.
			args.insert(args.begin(), "avpiped");
			std::vector<char *> argv;
			for (auto &a : args)
				argv.push_back(&a[0]);
			argv.push_back(nullptr);
			execv(AVPIPED_PATH, argv.data());
			// Reached only when execv fails; waitExit then reports 127.
			_exit(127);
		}
	}

	void send(int code, int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 0, int p5 = 0)
	{
		uint8_t packet[24];
		// Six 32-bit words, each written least significant byte first: code 0x01020304 becomes
		// bytes 04 03 02 01, 24 bytes in all.
		const int words[6] = { code, p1, p2, p3, p4, p5 };
		for (int i = 0; i < 6; i++) {
			uint32_t v = static_cast<uint32_t>(words[i]);
			for (int b = 0; b < 4; b++)
				packet[4 * i + b] = static_cast<uint8_t>(v >> (8 * b));
		}
		int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
		struct sockaddr_in to;
		memset(&to, 0, sizeof(to));
		to.sin_family = AF_INET;
		to.sin_port = htons(ZOL_ADMIN_PORT);
		to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		EXPECT_EQ(sendto(fd, packet, sizeof(packet), 0,
				 reinterpret_cast<struct sockaddr *>(&to), sizeof(to)),
			  24);
		close(fd);
	}

	std::string output() const { return readFile(dir_.path() + "/stdout"); }
	std::string errors() const { return readFile(dir_.path() + "/stderr"); }

	/* Waits until the daemon has printed `text` `times` times in all. */
	bool waitOutput(const std::string &text, int times = 1)
	{
		for (int waited = 0; waited < kWaitMs; waited += 20) {
			std::string out = output();
			int n = 0;
			// Searching again from at + 1 counts overlapping matches as well.
			for (size_t at = out.find(text); at != std::string::npos;
			     at = out.find(text, at + 1))
				n++;
			if (n >= times)
				return true;
			usleep(20000);
		}
		return false;
	}

	/* The exit status, or -1 when the daemon did not end in time. */
	int waitExit()
	{
		for (int waited = 0; waited < kWaitMs; waited += 20) {
			int status;
			if (waitpid(pid_, &status, WNOHANG) == pid_) {
				pid_ = -1;
				// A daemon ended by a signal reports 128 plus the signal number, so SIGKILL gives
				// 137 and cannot be mistaken for an exit status of 0 or 1.
				return WIFEXITED(status) ? WEXITSTATUS(status)
							 : 128 + WTERMSIG(status);
			}
			usleep(20000);
		}
		return -1;
	}

	static std::vector<H264Probe::Picture> decode(const std::vector<std::vector<uint8_t>> &ds)
	{
		H264Probe probe;
		// All datagrams go in their order of arrival into one probe; finish() flushes the last
		// picture.
		for (const auto &d : ds)
			probe.feed(d.data(), d.size());
		probe.finish();
		return probe.pictures();
	}

	TempDir dir_;
	std::string root_;
	pid_t pid_ = -1;
};

TEST_F(VideoDaemon, StreamsRestartsWithANewSizeTakesASnapshotAndStops)
{
	UdpReceiver rx(ZOL_VIDEO_UDP_PORT);
	ASSERT_TRUE(rx.valid());
	spawn({ "-w", "320", "-h", "240", "-f", "30", "-i", "0" });
	ASSERT_TRUE(waitOutput("... here we go (Video) ...")) << output();
	// Before STARTV the daemon has sent nothing.
	EXPECT_TRUE(rx.collect(300).empty());

	send(ZOLCMD_STARTV);
	auto first = decode(rx.collect(1500));
	ASSERT_GE(first.size(), 10u) << output();
	EXPECT_EQ(first.back().width, 320);
	EXPECT_EQ(first.back().height, 240);

	send(ZOLCMD_STOP_VIDEO_COMPONENT);
	ASSERT_TRUE(waitOutput("*** done waiting on video threads ***")) << output();
	// Leftovers of the first stream are dropped so that every picture decoded below must be 160 by
	// 128.
	rx.drain();
	// 160 and 128 are the new picture size that the decoded pictures below are checked against.
	send(ZOLCMD_START_VIDEO_COMPONENT, 160, 128, 0, 30);
	ASSERT_TRUE(waitOutput("... here we go (Video) ...", 2)) << output();
	/* A restart encodes but sends nothing until streaming is switched on again. */
	EXPECT_TRUE(rx.collect(300).empty());
	send(ZOLCMD_START);
	auto second = decode(rx.collect(1500));
	ASSERT_GE(second.size(), 10u) << output();
	for (const auto &pic : second) {
		EXPECT_EQ(pic.width, 160);
		EXPECT_EQ(pic.height, 128);
	}

	/* The display path grabs the next frame; the snapshot thread writes the slot. */
	std::string slot = root_ + "/mnt/zol/snapshots/slot2.jpg";
	send(ZOLCMD_SNAPSHOT, 2);
	ASSERT_TRUE(waitOutput("jpeg[02:00001]")) << output();
	std::string jpeg = readFile(slot);
	ASSERT_GT(jpeg.size(), 4u);
	// 0xFF 0xD8 is the JPEG start-of-image marker.
	EXPECT_EQ(static_cast<uint8_t>(jpeg[0]), 0xFF);
	EXPECT_EQ(static_cast<uint8_t>(jpeg[1]), 0xD8);

	send(ZOLCMD_STOP);
	// ZOLCMD_STOP ends the whole daemon, with exit status 0.
	EXPECT_EQ(waitExit(), 0) << output();
	EXPECT_NE(output().find("*** Video Encode End ***"), std::string::npos);
}

TEST_F(VideoDaemon, FailedSetUpStepEndsTheDaemonWithStatusOne)
{
	// The fault switch makes the encoder's bitrate parameter fail, a step the daemon cannot do
	// without.
	spawn({ "-w", "320", "-h", "240", "-f", "30" },
	      "setfail:OMX.TI.DUCATI.VIDENC:OMX_IndexParamVideoBitrate");
	EXPECT_EQ(waitExit(), 1) << output();
	std::string err = errors();
	EXPECT_NE(err.find("ERROR: ilclient_params.cpp: "), std::string::npos) << err;
	// The message keeps its trailing space before the newline, as the daemon prints it.
	EXPECT_NE(err.find(": failed to set Encode bitrate \n"), std::string::npos) << err;
}

} // namespace
} // namespace videotest
