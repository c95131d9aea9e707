/*
 * The video UDP bridge: an encoder output buffer leaves as raw datagrams of
 * at most 49152 bytes to 127.0.0.1:27182, all full but the last.
 */
#include "VideoTestSupport.h"

#include "avpiped.h"
#include "video/video_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace videotest
{
namespace
{

// A buffer length and the datagram sizes the receiver must see for it, in order; 100000 bytes
// gives 49152 + 49152 + 1696.
struct SplitCase {
	int length;
	std::vector<size_t> datagrams;
};

void PrintTo(const SplitCase &c, std::ostream *os)
{
	*os << c.length << " bytes";
}

class VideoUdpBridge : public ::testing::TestWithParam<SplitCase>
{
protected:
	void SetUp() override { ASSERT_TRUE(enterNetNamespace()); }
	void TearDown() override
	{
		// Closes the socket that SetupVideoUdpBridge opened and marks it unset, so the next case
		// opens its own.
		if (gUdpVideoSockFd >= 0)
			close(gUdpVideoSockFd);
		gUdpVideoSockFd = -1;
	}
};

TEST_P(VideoUdpBridge, BufferLeavesInPiecesOfAtMost49152Bytes)
{
	const SplitCase &c = GetParam();
	UdpReceiver rx(ZOL_VIDEO_UDP_PORT);
	ASSERT_TRUE(rx.valid());
	ASSERT_GT(SetupVideoUdpBridge(), 0);

	std::vector<uint8_t> buffer(c.length);
	// A byte pattern that does not repeat every 256 bytes, so a piece that is lost, doubled or
	// reordered changes the joined result.
	for (size_t i = 0; i < buffer.size(); i++)
		buffer[i] = static_cast<uint8_t>(i * 7 + i / 251);
	EXPECT_EQ(SendEncodedPkt2VideoUdpBridge(buffer.data(), c.length), 0);

	std::vector<uint8_t> joined;
	for (size_t expected : c.datagrams) {
		std::vector<uint8_t> d;
		ASSERT_TRUE(rx.receive(d, 2000));
		EXPECT_EQ(d.size(), expected);
		joined.insert(joined.end(), d.begin(), d.end());
	}
	std::vector<uint8_t> more;
	// Nothing may follow the expected datagrams; for length 0 no datagram at all may arrive.
	EXPECT_FALSE(rx.receive(more, 200)) << more.size();
	EXPECT_EQ(joined, buffer);
}

INSTANTIATE_TEST_SUITE_P(Lengths, VideoUdpBridge,
			 ::testing::Values(SplitCase{ 100000, { 49152, 49152, 1696 } },
					   SplitCase{ 49152, { 49152 } }, SplitCase{ 600, { 600 } },
					   SplitCase{ 0, {} }));

} // namespace
} // namespace videotest
