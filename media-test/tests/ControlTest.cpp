/*
 * The bench's command table, fed one datagram at a time in the test's
 * process: the shared words it changes, the codes of the media daemon that
 * it leaves alone, the capture configuration it hands to the simulated VPSS
 * M3, and the stop.  No socket and no pipeline are involved.
 */
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "control.h"

namespace
{

using ::testing::HasSubstr;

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

class AvpipeTestControl : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		gSnapshotZolSem = new semp_t;
		semp_init(gSnapshotZolSem, 0);
	}

	void SetUp() override
	{
		gAdminCmd = -1;
		gAdminSlot = 0;
		gZolStreamVideo = 0;
		gZolStreamAudio = 0;
		gWithAudio = 0;
		semp_reset(gSnapshotZolSem);
	}

	/* Runs one command; returns what it printed. */
	std::string run(std::initializer_list<int32_t> words, bool *result = nullptr)
	{
		unsigned char p[ADMIN_PACKET_SIZE];
		packet(p, words);
		testing::internal::CaptureStdout();
		bool r = AdminTestExecuteCommand(p);
		fflush(stdout);
		if (result)
			*result = r;
		return testing::internal::GetCapturedStdout();
	}
};

TEST_F(AvpipeTestControl, StreamCodesSwitchOnlyTheirFlags)
{
	const struct {
		int32_t code;
		int before;
		int video;
		int audio;
		const char *line;
	} cases[] = {
		{ 7, 0, 1, 1, "received ZOLCMD_START\n" },
		{ 11, 0, 0, 1, "received ZOLCMD_STARTA\n" },
		{ 12, 0, 1, 0, "received ZOLCMD_STARTV\n" },
		{ 20, 1, 1, 0, "received ZOLCMD_STOPA\n" },
		{ 21, 1, 0, 1, "received ZOLCMD_STOPV\n" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.code);
		gZolStreamVideo = c.before;
		gZolStreamAudio = c.before;
		EXPECT_EQ(run({ c.code }), c.line);
		EXPECT_EQ(gZolStreamVideo.load(), c.video);
		EXPECT_EQ(gZolStreamAudio.load(), c.audio);
		EXPECT_EQ(gAdminCmd.load(), -1);
	}
}

TEST_F(AvpipeTestControl, SnapshotAndRecordingReplaceEachOther)
{
	EXPECT_EQ(run({ 13, 7 }), "");
	EXPECT_EQ(gAdminSlot.load(), 7);
	EXPECT_EQ(gAdminCmd.load(), ZOLCMD_SNAPSHOT);

	/* One command pending at a time: a recording drops the snapshot. */
	EXPECT_EQ(run({ 10 }), "received ZOLCMD_WRITE\n");
	EXPECT_EQ(gAdminCmd.load(), ZOLCMD_WRITE);
	EXPECT_EQ(run({ 13, 2 }), "");
	EXPECT_EQ(gAdminCmd.load(), ZOLCMD_SNAPSHOT);
	EXPECT_EQ(gAdminSlot.load(), 2);
}

TEST_F(AvpipeTestControl, CodesOfTheMediaDaemonAreIgnored)
{
	run({ 13, 4 });
	for (int32_t code : { 101, 102, 103, 104, 105, 8, -2 }) {
		char line[64];
		snprintf(line, sizeof(line), "received admin cmd [0x%08X], ignoring it ...\n",
			 static_cast<unsigned int>(code));
		bool more = false;
		EXPECT_EQ(run({ code, 1, 1 }, &more), line);
		EXPECT_TRUE(more);
	}
	/* The pending snapshot survives them all. */
	EXPECT_EQ(gAdminCmd.load(), ZOLCMD_SNAPSHOT);
	EXPECT_EQ(gAdminSlot.load(), 4);
}

TEST_F(AvpipeTestControl, NewCaptureConfigurationGoesToTheVpssM3)
{
	char dir[] = "/tmp/avpipe-test-control-XXXXXX";
	ASSERT_NE(mkdtemp(dir), nullptr);
	std::string trace = std::string(dir) + "/trace";
	setenv("ZOL_OMX_TRACE", trace.c_str(), 1);

	std::string out = run({ 30, 1280, 720, 33333, 1, 1 });
	unsetenv("ZOL_OMX_TRACE");
	EXPECT_THAT(out, HasSubstr("+++ got ZOLCMD_APPLYNEWCFG +++\n"));
	EXPECT_THAT(out, HasSubstr("Config MsgQ Client: done sending requests"));
	EXPECT_EQ(gAdminCmd.load(), ZOLCMD_APPLYNEWCFG);

	/* The datagram carries the interval before the interlace flag. */
	std::ifstream in(trace);
	std::string text((std::istreambuf_iterator<char>(in)), {});
	EXPECT_THAT(text, HasSubstr("ConfigMsgQServerVpssM3 ConfigMsgQ bit_rate=0 "
				    "frameWidth=1280 frameHeight=720 isInterlaced=1 "
				    "frameInterval=33333 videoDetected=1"));
	unlink(trace.c_str());
	rmdir(dir);
}

TEST_F(AvpipeTestControl, StopClearsTheFlagsAndWakesTheSnapshotThread)
{
	gZolStreamVideo = 1;
	gZolStreamAudio = 1;
	run({ 10 });
	bool more = true;
	EXPECT_EQ(run({ 9 }, &more), "received ZOLCMD_STOP\n");
	EXPECT_FALSE(more);
	EXPECT_EQ(gAdminCmd.load(), ZOLCMD_STOP);
	EXPECT_EQ(gZolStreamVideo.load(), 0);
	EXPECT_EQ(gZolStreamAudio.load(), 0);
	EXPECT_EQ(gSnapshotZolSem->semcount, 1u);
}

} // namespace
