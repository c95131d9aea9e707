/* The control datagram: bytes on the wire of every sending operation. */
#include <functional>

#include <gtest/gtest.h>

#include "ControllerTestEnv.h"
#include "OpenMaxApiControl.h"

namespace
{

// One row of the table test: a label for failure traces, a call that sends one datagram, and the
// words that datagram must carry, the operation's code first and then its parameters.
struct OperationCase {
	const char *name;
	std::function<bool()> send;
	std::vector<int> words;
};

class CtrlZolCmd : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The port is set before Init, so the socket that Init opens sends to this fixture's sink.
		OpenMaxApiControl::SetPort(sink.port());
		ASSERT_TRUE(OpenMaxApiControl::Init());
	}

	DatagramSink sink;
};

TEST(CtrlZolCmdBeforeInit, SendFailsAndSendsNothing)
{
	// Init's socket belongs to the whole process, so once an earlier test has opened it the
	// uninitialised state cannot be reached and the test is skipped.
	if (OpenMaxApiControl::IsOk())
		GTEST_SKIP() << "the socket of this process is already open";
	EXPECT_FALSE(OpenMaxApiControl::TakeSnapshot(3));
	EXPECT_FALSE(OpenMaxApiControl::StartBoth());
}

TEST_F(CtrlZolCmd, EveryOperationSendsItsWords)
{
	const OperationCase cases[] = {
		{ "StartBoth", [] { return OpenMaxApiControl::StartBoth(); }, words(7) },
		{ "Halt", [] { return OpenMaxApiControl::Halt(); }, words(9) },
		{ "StartAudio", [] { return OpenMaxApiControl::StartAudio(); }, words(11) },
		{ "StartVideo", [] { return OpenMaxApiControl::StartVideo(); }, words(12) },
		{ "TakeSnapshot", [] { return OpenMaxApiControl::TakeSnapshot(3); }, words(13, 3) },
		{ "TakeSnapshot max", [] { return OpenMaxApiControl::TakeSnapshot(65535); },
		  words(13, 65535) },
		{ "StopAudio", [] { return OpenMaxApiControl::StopAudio(); }, words(20) },
		{ "StopVideo", [] { return OpenMaxApiControl::StopVideo(); }, words(21) },
		{ "ApplyNewConfig",
		  [] { return OpenMaxApiControl::ApplyNewConfig(1920, 1080, 16666, true, true); },
		  words(30, 1920, 1080, 16666, 1, 1) },
		{ "ApplyNewConfig flags off",
		  [] { return OpenMaxApiControl::ApplyNewConfig(720, 576, 40000, false, false); },
		  words(30, 720, 576, 40000, 0, 0) },
		{ "StartVideoComponent",
		  [] { return OpenMaxApiControl::StartVideoComponent(1280, 720, false, 30); },
		  words(101, 1280, 720, 0, 30) },
		{ "StartVideoComponent interlaced",
		  [] { return OpenMaxApiControl::StartVideoComponent(1920, 1080, true, 60); },
		  words(101, 1920, 1080, 1, 60) },
		{ "StopVideoComponent", [] { return OpenMaxApiControl::StopVideoComponent(); },
		  words(102) },
		{ "StartAudioComponent", [] { return OpenMaxApiControl::StartAudioComponent(1); },
		  words(103, 1) },
		{ "StopAudioComponent", [] { return OpenMaxApiControl::StopAudioComponent(); },
		  words(104) },
		{ "SwitchAudioComponent", [] { return OpenMaxApiControl::SwitchAudioComponent(2); },
		  words(105, 2) },
	};
	for (const OperationCase &c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_TRUE(c.send());
		std::vector<std::vector<int>> got = sink.take();
		// Each send must produce exactly one datagram; the assertion also keeps got[0] from being
		// read when nothing arrived.
		ASSERT_EQ(got.size(), 1u);
		EXPECT_EQ(got[0], c.words);
	}
}

TEST_F(CtrlZolCmd, DatagramIs24LittleEndianBytes)
{
	ASSERT_TRUE(OpenMaxApiControl::TakeSnapshot(3));
	std::vector<uint8_t> expected(24, 0);
	// Each of the six words takes four bytes, low byte first: code 13 is 0x0d at byte 0, slot 3 is
	// at byte 4, and every other byte is zero.
	expected[0] = 0x0d;
	expected[4] = 0x03;
	EXPECT_EQ(sink.takeRaw(), expected);

	ASSERT_TRUE(OpenMaxApiControl::ApplyNewConfig(1920, 1080, 16666, true, true));
	std::vector<uint8_t> bytes = sink.takeRaw();
	ASSERT_EQ(bytes.size(), 24u);
	/* 1920 = 0x780, 16666 = 0x411a */
	EXPECT_EQ(bytes[4], 0x80);
	EXPECT_EQ(bytes[5], 0x07);
	// The third parameter, 16666, is word 3 and so starts at byte 12.
	EXPECT_EQ(bytes[12], 0x1a);
	EXPECT_EQ(bytes[13], 0x41);
}

TEST(CtrlZolCmdRecord, DecodeReadsMissingWordsAsZero)
{
	ZolCmd cmd(-2, 1, 2, 3, 4, 5);
	uint8_t bytes[ZolCmd::kSize];
	cmd.encode(bytes);
	// Code -2 is encoded in two's complement, with 0xfe in the low byte and 0xff up to byte 3.
	EXPECT_EQ(bytes[0], 0xfe);
	EXPECT_EQ(bytes[3], 0xff);
	// Only 8 bytes are given, enough for words 0 and 1; p2 to p5 have no bytes and come back 0.
	ZolCmd back = ZolCmd::decode(bytes, 8);
	EXPECT_EQ(back.code, -2);
	EXPECT_EQ(back.p1, 1);
	EXPECT_EQ(back.p2, 0);
	EXPECT_EQ(back.p5, 0);
}

} /* namespace */
