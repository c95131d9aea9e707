// SPDX-License-Identifier: GPL-2.0
/*
 * avctl runs as a process in a network namespace of its own, where this
 * test holds the media daemon's control port and takes every datagram the
 * tool sends.
 */
#include <arpa/inet.h>
#include <errno.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <stdint.h>
#include <string.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "tool_process.h"

namespace
{

// The tool sends its control datagrams to this UDP port on loopback. Each case binds it inside a
// fresh network namespace, so whatever holds the port in the host's namespace cannot collide with
// the test.
constexpr uint16_t kControlPort = 31415;

using Words = std::vector<int32_t>;

// One avctl command line and what it must produce: the exact stdout text and every datagram
// received, each decoded into words. An empty sent list means the tool must send nothing at all.
struct AvctlCase {
	const char *name;
	std::vector<std::string> args;
	std::string out;
	/* Each datagram as its six words, in the order sent. */
	std::vector<Words> sent;
};

// AVCTL_BIN is a string literal pasted into the text, so the usage line names the tool by the path
// the test started it with.
const std::string kUsage =
	"usage: " AVCTL_BIN " newcfg <horizontal> <vertical> <interval> <interlaced?> "
	"<vid_detected?>\n";

// Each row becomes its own test, named by its name field. In "start_video_comp_flag_and_cut", "-1"
// cut to 16 bits goes out as 65535, and 70000 - 65536 = 4464. The interlaced "2" goes out as 0,
// and " 25fps" reads as 25. Several commands are followed by a {7,...} datagram. A command missing
// its argument sends only that datagram or nothing, depending on the command.
const AvctlCase kCases[] = {
	{ "usage", {}, kUsage, {} },
	{ "start", { "start" }, "", { { 7, 0, 0, 0, 0, 0 } } },
	{ "start_video_comp",
	  { "start-video-comp", "1280", "720", "0", "30" },
	  "horizontal: 1280, 1280\nvertical:   720, 720\ninterlaced: 0, 0\nrate:       30, 30\n",
	  { { 101, 1280, 720, 0, 30, 0 }, { 7, 0, 0, 0, 0, 0 } } },
	{ "start_video_comp_interlaced",
	  { "start-video-comp", "1920", "1080", "1", "60" },
	  "horizontal: 1920, 1920\nvertical:   1080, 1080\ninterlaced: 1, 1\nrate:       60, 60\n",
	  { { 101, 1920, 1080, 1, 60, 0 }, { 7, 0, 0, 0, 0, 0 } } },
	/* Only exactly 1 is true; numbers are cut to 16 bits. */
	{ "start_video_comp_flag_and_cut",
	  { "start-video-comp", "-1", "70000", "2", " 25fps" },
	  "horizontal: -1, -1\nvertical:   70000, 70000\ninterlaced: 2, 2\nrate:        25fps, "
	  "25\n",
	  { { 101, 65535, 4464, 0, 25, 0 }, { 7, 0, 0, 0, 0, 0 } } },
	{ "start_video_comp_too_few",
	  { "start-video-comp", "1280", "720", "0" },
	  "",
	  { { 7, 0, 0, 0, 0, 0 } } },
	{ "start_audio_comp",
	  { "start-audio-comp", "1" },
	  "audio-type: 1, 1\n",
	  { { 103, 1, 0, 0, 0, 0 } } },
	{ "start_audio_comp_alone", { "start-audio-comp" }, "", { { 7, 0, 0, 0, 0, 0 } } },
	{ "switch_audio_comp",
	  { "switch-audio-comp", "2" },
	  "audio-type: 2, 2\n",
	  { { 105, 2, 0, 0, 0, 0 } } },
	{ "switch_audio_comp_alone", { "switch-audio-comp" }, "", {} },
	{ "stop_video_comp", { "stop-video-comp" }, "", { { 102, 0, 0, 0, 0, 0 } } },
	{ "stop_audio_comp", { "stop-audio-comp" }, "", { { 104, 0, 0, 0, 0, 0 } } },
	{ "stopa", { "stopa" }, "", { { 20, 0, 0, 0, 0, 0 } } },
	{ "stopall", { "stopall" }, "", { { 20, 0, 0, 0, 0, 0 } } },
	{ "stopv", { "stopv" }, "", { { 21, 0, 0, 0, 0, 0 } } },
	{ "stop", { "stop" }, "", { { 9, 0, 0, 0, 0, 0 } } },
	{ "halt", { "halt" }, "", { { 9, 0, 0, 0, 0, 0 } } },
	{ "halted", { "halted" }, "", { { 9, 0, 0, 0, 0, 0 } } },
	{ "starta", { "starta" }, "", { { 11, 0, 0, 0, 0, 0 } } },
	{ "startv", { "startv" }, "", { { 12, 0, 0, 0, 0, 0 } } },
	{ "startvideo", { "startvideo" }, "", { { 12, 0, 0, 0, 0, 0 } } },
	{ "snapshot", { "snapshot", "3" }, "", { { 13, 3, 0, 0, 0, 0 } } },
	{ "snapshot_alone", { "snapshot" }, "", {} },
	{ "newcfg",
	  { "newcfg", "1920", "1080", "16666", "1", "1" },
	  "horizontal: 1920, 1920\nvertical:   1080, 1080\ninterval:   16666, 16666\n"
	  "interlaced: 1, 1\ndetected:   1, 1\n",
	  { { 30, 1920, 1080, 16666, 1, 1 } } },
	{ "newcfg_not_detected",
	  { "newcfg", "1920", "1080", "16666", "1", "2" },
	  "horizontal: 1920, 1920\nvertical:   1080, 1080\ninterval:   16666, 16666\n"
	  "interlaced: 1, 1\ndetected:   2, 2\n",
	  { { 30, 1920, 1080, 16666, 1, 0 } } },
	{ "newcfg_too_few", { "newcfg", "1920", "1080", "16666", "1" }, "", {} },
	{ "unknown_word", { "restart" }, "", {} },
};

// Lets gtest name a failing case by its name field instead of dumping the struct's bytes.
void PrintTo(const AvctlCase &c, std::ostream *os)
{
	*os << c.name;
}

// Decodes four received bytes as a little-endian word, whatever the host byte order. For example,
// bytes 10 00 00 00 give 16.
int32_t wordAt(const uint8_t *p)
{
	// Each byte is widened to uint32_t before shifting, so p[3] << 24 cannot overflow a signed
	// int. The final cast turns bytes FF FF FF FF into -1.
	return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 |
			 (uint32_t)p[3] << 24);
}

class Avctl : public ::testing::TestWithParam<AvctlCase>
{
protected:
	// unshare moves the test process into a new network namespace for every case. ToolProcess
	// starts the child afterwards, so the child inherits that namespace and its loopback sends
	// reach fd_.
	void SetUp() override
	{
		/* The daemon's port is fixed: take it in a network of our own. */
		ASSERT_EQ(unshare(CLONE_NEWNET), 0) << "needs root: " << strerror(errno);
		ASSERT_TRUE(loopbackUp());

		fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
		ASSERT_GE(fd_, 0);
		sockaddr_in addr = {};
		addr.sin_family = AF_INET;
		addr.sin_port = htons(kControlPort);
		addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		ASSERT_EQ(bind(fd_, (const sockaddr *)&addr, sizeof(addr)), 0) << strerror(errno);
	}

	void TearDown() override
	{
		// fd_ stays -1 when SetUp stopped before socket() succeeded, so in that case nothing is
		// closed.
		if (fd_ >= 0)
			close(fd_);
	}

	// Reads lo's current flags and writes them back with IFF_UP added, so the other flags are
	// kept. Returns false when the socket or either ioctl fails, for example without the needed
	// privilege.
	static bool loopbackUp()
	{
		int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
		if (fd < 0)
			return false;
		ifreq ifr = {};
		// Copying at most IFNAMSIZ - 1 bytes leaves the last byte zero from the initializer, so
		// the name stays terminated.
		strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
		bool ok = ioctl(fd, SIOCGIFFLAGS, &ifr) == 0;
		ifr.ifr_flags |= IFF_UP;
		// The flags are only written back when reading them succeeded.
		ok = ok && ioctl(fd, SIOCSIFFLAGS, &ifr) == 0;
		close(fd);
		return ok;
	}

	/*
	 * Loopback delivery is done by the time sendto() returns, so once the
	 * tool has ended everything it sent is queued here.
	 */
	std::vector<Words> received()
	{
		std::vector<Words> all;
		for (;;) {
			// The buffer is larger than the expected 24 bytes, so an oversized datagram still
			// arrives long enough for the length check to report it.
			uint8_t buf[64];
			sockaddr_in from = {};
			socklen_t fromLen = sizeof(from);
			// MSG_DONTWAIT makes an empty queue return -1 with EAGAIN or EWOULDBLOCK. That ends
			// the drain instead of blocking, and any other errno is reported as a failure.
			ssize_t n = recvfrom(fd_, buf, sizeof(buf), MSG_DONTWAIT, (sockaddr *)&from,
					     &fromLen);
			if (n < 0) {
				EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK)
					<< strerror(errno);
				return all;
			}
			// A well-formed datagram is six 32-bit words, 6 × 4 = 24 bytes.
			EXPECT_EQ(n, 24) << "datagram " << all.size();
			EXPECT_EQ(ntohl(from.sin_addr.s_addr), INADDR_LOOPBACK);
			Words words;
			// A trailing partial word is dropped. The datagram's whole words are still kept, so a
			// bad datagram shows up in the final comparison with its content.
			for (ssize_t i = 0; i + 4 <= n; i += 4)
				words.push_back(wordAt(buf + i));
			all.push_back(words);
		}
	}

	int fd_ = -1;
};

// The order of steps matters. The child runs inside the namespace SetUp made, and received() is
// only drained after wait(). Every case, including usage and the unknown word, must exit with 0
// and write nothing to stderr.
TEST_P(Avctl, Sends)
{
	const AvctlCase &c = GetParam();
	ToolProcess child(AVCTL_BIN, c.args, {});
	ASSERT_TRUE(child.started());
	EXPECT_EQ(child.wait(), 0);
	EXPECT_EQ(child.out(), c.out);
	EXPECT_EQ(child.err(), "");
	EXPECT_EQ(received(), c.sent);
}

INSTANTIATE_TEST_SUITE_P(Commands, Avctl, ::testing::ValuesIn(kCases),
			 [](const ::testing::TestParamInfo<AvctlCase> &info) {
				 return std::string(info.param.name);
			 });

} // namespace
