/* Resolution texts, receiver modes and the snapshot wait. */
#include <gtest/gtest.h>

#include "VideoModes.h"
#include "VideoPhalTask.h"

namespace
{

// Parts the text lacks stay 0, and the qualifier stays 1 unless a letter other than 'p' follows
// the height. For example, "800x600q" gives 800, 600, 0, 0, and "1280" gives 1280, 0, 1, 0.
TEST(CtrlVideoModes, ResolutionParse)
{
	struct Case {
		const char *text;
		VideoResolution expected;
	} cases[] = {
		{ "1280x720p@30", { 1280, 720, 1, 30 } },
		{ "1920x1080i@30", { 1920, 1080, 0, 30 } },
		{ "720x576i@25", { 720, 576, 0, 25 } },
		{ "640x480p@60", { 640, 480, 1, 60 } },
		/* Parts the text does not supply keep 0 and 'p'. */
		{ "1024x768", { 1024, 768, 1, 0 } },
		{ "800x600q", { 800, 600, 0, 0 } },
		{ "1280", { 1280, 0, 1, 0 } },
		{ "hdmi", { 0, 0, 1, 0 } },
		{ "", { 0, 0, 1, 0 } },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		VideoResolution got = parseVideoResolution(c.text);
		EXPECT_EQ(got.width, c.expected.width);
		EXPECT_EQ(got.height, c.expected.height);
		EXPECT_EQ(got.qualifier, c.expected.qualifier);
		EXPECT_EQ(got.rate, c.expected.rate);
	}
}

// Qualifier 1 prints as 'p' and any other value as 'i'. The text is capped at 31 characters: with
// the most negative int in all three numbers, the full text would be 36 (11 + 1 + 11 + 1 + 1 +
// 11).
TEST(CtrlVideoModes, ModeTextIsBounded)
{
	EXPECT_EQ(videoModeText({ 1280, 720, 1, 30 }), "1280x720p@30");
	EXPECT_EQ(videoModeText({ 1920, 1080, 2, 30 }), "1920x1080i@30");
	EXPECT_EQ(videoModeText({ 720, 576, 0, 25 }), "720x576i@25");
	std::string longest =
		videoModeText({ -2147483647 - 1, -2147483647 - 1, 1, -2147483647 - 1 });
	EXPECT_EQ(longest.size(), 31u);
}

// In these cases hdmi and dvi map only progressive 1280x720, 640x480 and 1920x1080 at 30 or 60,
// and always name @60. Component doubles the rate, so 25 becomes 50 and 30 becomes 60. Every other
// type or mode gives null.
TEST(CtrlVideoModes, ReceiverModes)
{
	struct Case {
		const char *type;
		const char *mode;
		const char *expected;
	} cases[] = {
		{ "hdmi", "1280x720p@30", "digital-1280x720p@60" },
		{ "dvi", "640x480p@60", "digital-640x480p@60" },
		{ "hdmi", "1920x1080p@30", "digital-1920x1080p@60" },
		{ "hdmi", "1920x1080i@30", nullptr },
		{ "hdmi", "1280x720p@25", nullptr },
		{ "vga", "1024x768p@60", nullptr },
		{ "component", "720x576i@25", "comp-720x576i@50" },
		{ "component", "720x576p@25", "comp-720x576p@50" },
		{ "component", "720x480i@30", "comp-720x480i@60" },
		{ "component", "1280x720p@30", nullptr },
		{ "composite", "720x480i@30", nullptr },
		{ "tbd", "1280x720p@30", nullptr },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(c.type) + " " + c.mode);
		const char *got = receiverMode(c.type, c.mode);
		if (c.expected)
			EXPECT_STREQ(got, c.expected);
		else
			EXPECT_EQ(got, nullptr);
	}
}

// Names exist for codes 1 to 9 here. The name-to-code lookup is case sensitive, and unknown names
// give 0.
TEST(CtrlVideoModes, InputNamesAndCodes)
{
	EXPECT_STREQ(videoInputName(1), "svideo");
	EXPECT_STREQ(videoInputName(9), "hdmi");
	EXPECT_EQ(videoInputName(0), nullptr);
	EXPECT_EQ(videoInputName(10), nullptr);
	EXPECT_EQ(videoInputCode("wxga"), 7);
	EXPECT_EQ(videoInputCode("tbd"), 0);
	EXPECT_EQ(videoInputCode("HDMI"), 0);
}

// Worked example: for 640x480, 307200 × 395 / 1000 = 121344, plus 16000 is 137344, doubled is
// 274688. For -1 x 1920, -758 + 16000 = 15242, doubled is 30484. For -100000 x 100000 the negative
// result is clamped to 0. For 4096x2160 the formula gives 7021414, which is cut to the cap.
TEST(CtrlVideoModes, SnapshotWait)
{
	struct Case {
		int width;
		int height;
		long long us;
	} cases[] = {
		/* Every listed mode keeps 2 x (w x h x 395 / 1000 + 16000). */
		{ 0, 0, 32000 },
		{ 640, 480, 274688 },
		{ 720, 480, 305024 },
		{ 720, 576, 359628 },
		{ 800, 600, 411200 },
		{ 1024, 768, 653280 },
		{ 1280, 720, 760064 },
		{ 1280, 768, 808600 },
		{ 1920, 1080, 1670144 },
		/* Sizes beyond the listed ones stay below the 3-second reply time-out. */
		{ 4096, 2160, VideoPhalTask::kMaxSnapshotWaitUs },
		/* 32 bits would have wrapped to a negative wait here. */
		{ 65535, 65535, VideoPhalTask::kMaxSnapshotWaitUs },
		{ -1, 1920, 30484 },
		{ -100000, 100000, 0 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
		EXPECT_EQ(VideoPhalTask::SnapshotWaitUs(c.width, c.height), c.us);
	}
	EXPECT_LT(VideoPhalTask::kMaxSnapshotWaitUs, 3000000);
}

} /* namespace */
