/* The cable check and the temperature watch, pass by pass. */
#include <gtest/gtest.h>

#include "BoardFiles.h"
#include "CableCheck.h"
#include "ControllerTestEnv.h"
#include "TemperatureCheck.h"
#include "zollog.h"

namespace
{

// Board attribute paths the checks read and write; RecordingBoard keys contents and writes by
// these exact strings, and a path with no content set reads as empty text.
const char kFormat[] = "/sys/bus/i2c/devices/2-0020/format";
const char kSignalLed[] = "/sys/class/gpio/gpio25/value";
const char kHdmiReg[] = "/sys/bus/i2c/devices/2-0020/io_reg74";
const char kGraphicsReg[] = "/sys/bus/i2c/devices/2-0022/cp_regB1";
const char kVideoReg[] = "/sys/bus/i2c/devices/2-0028/sdp_reg5A";
const char kTemperature[] = "/sys/bus/i2c/devices/1-004c/temperature";
const char kSpeed[] = "/sys/bus/i2c/devices/1-004c/speed";

// Adds nothing to ControllerTest: the checks below go through its recording board, so each case
// sets content there and reads the writes back from it.
class CtrlPollThreads : public ControllerTest
{
};

TEST_F(CtrlPollThreads, CableCheckPasses)
{
	struct Case {
		const char *format;
		const char *reg;
		const char *value;
		const char *led;
	} cases[] = {
		{ "hdmi", kHdmiReg, "0x01", "1" },
		{ "hdmi", kHdmiReg, "0x00", "0" },
		{ "hdmi\n", kHdmiReg, "0x02\n", "1" },
		{ "dvi", kHdmiReg, "0x04", "0" },
		{ "vga", kGraphicsReg, "0x9c", "1" },
		{ "svga", kGraphicsReg, "0x9c", "0" },
		{ "svga", kGraphicsReg, "97", "1" },
		{ "wxga", kGraphicsReg, "0x92", "1" },
		{ "xga", kGraphicsReg, "0x93", "0" },
		{ "component", kGraphicsReg, "0x81", "1" },
		{ "component", kGraphicsReg, "0x7f", "0" },
		{ "composite", kVideoReg, "0x0d", "1" },
		{ "svideo", kVideoReg, "0x0e", "0" },
		/* Composite and S-video above 480 lines are the same inputs. */
		{ "i-composite", kVideoReg, "0x01", "1" },
		{ "i-svideo", kVideoReg, "0x01", "1" },
		{ "i-svideo", kVideoReg, "0x00", "0" },
		/* A short register text cannot run into the format text. */
		{ "hdmi", kHdmiReg, "4", "0" },
	};
	// Each case clears the recorded writes and builds a fresh CableCheck, so the single expected
	// LED write belongs to this one pass; clear drops only the writes, so contents set by earlier
	// cases stay.
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(c.format) + " " + c.value);
		board.clear();
		board.setContent(kFormat, c.format);
		board.setContent(c.reg, c.value);
		CableCheck check("tCableCheck");
		check.pass();
		EXPECT_EQ(board.writesTo(kSignalLed), std::vector<std::string>{ c.led });
	}
}

TEST_F(CtrlPollThreads, CableCheckUnknownInput)
{
	struct Case {
		const char *format;
		const char *logged;
	} cases[] = {
		{ "tbd", "tbd" },
		{ "", "" },
		/* At most 15 characters are read. */
		{ "digital-1280x720p@60", "digital-1280x72" },
	};
	// One pass per case again; an unknown format still gives exactly one LED write of "0", and the
	// log line carries the format text as far as it was read.
	for (const Case &c : cases) {
		SCOPED_TRACE(c.format);
		board.clear();
		board.setContent(kFormat, c.format);
		CableCheck check("tCableCheck");
		check.pass();
		EXPECT_EQ(board.writesTo(kSignalLed), std::vector<std::string>{ "0" });
		EXPECT_TRUE(logHas(std::string("CableCheck: ERROR: Invalid video type format: ") +
				   c.logged));
	}
}

TEST_F(CtrlPollThreads, CableCheckMissingFiles)
{
	/* No format attribute reads as an unknown input. */
	board.setMissing(kFormat);
	CableCheck check("tCableCheck");
	check.pass();
	EXPECT_EQ(board.writesTo(kSignalLed), std::vector<std::string>{ "0" });
	EXPECT_TRUE(logHas("CableCheck: ERROR: Invalid video type format: "));
}

TEST_F(CtrlPollThreads, CableCheckMissingRegisterDarkensTheLed)
{
	board.setContent(kFormat, "hdmi");
	board.setContent(kHdmiReg, "0x03");
	CableCheck check("tCableCheck");
	check.pass();
	/* The format text "hdmi" would have parsed as a number; now nothing is parsed. */
	board.setContent(kFormat, "dvi");
	board.setMissing(kHdmiReg);
	check.pass();
	// No clear between the passes, so both writes appear in order: "1" from the hdmi pass, then
	// "0" from the dvi pass with no register to read.
	EXPECT_EQ(board.writesTo(kSignalLed), (std::vector<std::string>{ "1", "0" }));
}

TEST_F(CtrlPollThreads, CableCheckKeepsTheLastNumberOfAnUnreadableText)
{
	board.setContent(kFormat, "vga");
	board.setContent(kGraphicsReg, "0x9c");
	CableCheck check("tCableCheck");
	check.pass();
	// The same object is reused: "zz" parses to nothing, and the expected second "1" shows that
	// the 0x9c read in the first pass still counts.
	board.setContent(kGraphicsReg, "zz");
	check.pass();
	EXPECT_EQ(board.writesTo(kSignalLed), (std::vector<std::string>{ "1", "1" }));
}

TEST_F(CtrlPollThreads, CableCheckThreadPollsUntilStopped)
{
	board.setContent(kFormat, "hdmi");
	board.setContent(kHdmiReg, "0x01");
	CableCheck check("tCableCheck");
	// go starts the check on its own thread; the loop waits up to 500 times 2 ms for the first LED
	// write, and stop follows at once, so the one-write expectation holds only if no second pass
	// lands before stop.
	ASSERT_GE(check.go(50, 32000), 0);
	for (int i = 0; i < 500 && board.writesTo(kSignalLed).empty(); i++)
		usleep(2000);
	check.stop();
	EXPECT_EQ(board.writesTo(kSignalLed), std::vector<std::string>{ "1" });
}

TEST_F(CtrlPollThreads, FanSpeedFromTheTemperature)
{
	struct Case {
		const char *reading;
		const char *speed;
	} cases[] = {
		{ "38", "16" },
		{ "39", "25" },
		{ "58", "25" },
		{ "59", "50" },
		{ "68", "50" },
		{ "69", "63" },
		{ "100", "63" },
		{ "-5", "16" },
		{ "-11", "16" },
		{ "0", "16" },
		{ "41\n", "25" },
		/* Only the first three characters are read: "1000" is 100. */
		{ "1000", "63" },
		{ "-100", "16" },
	};
	// The cases line up with speedFor applied to the reading plus 11: 38 gives 49 and "16", 39
	// gives 50 and "25", -11 gives 0 and "16"; "-100" is read as "-10", giving 1 and "16".
	for (const Case &c : cases) {
		SCOPED_TRACE(c.reading);
		board.clear();
		board.setContent(kTemperature, c.reading);
		TemperatureCheck check("tTemperatureCheck");
		check.pass();
		EXPECT_EQ(board.writesTo(kSpeed), std::vector<std::string>{ c.speed });
	}
}

TEST_F(CtrlPollThreads, FanSpeedTableBoundaries)
{
	// One value on each side of each step of speedFor, at 50, 70 and 80 degrees.
	EXPECT_STREQ(TemperatureCheck::speedFor(49), "16");
	EXPECT_STREQ(TemperatureCheck::speedFor(50), "25");
	EXPECT_STREQ(TemperatureCheck::speedFor(69), "25");
	EXPECT_STREQ(TemperatureCheck::speedFor(70), "50");
	EXPECT_STREQ(TemperatureCheck::speedFor(79), "50");
	EXPECT_STREQ(TemperatureCheck::speedFor(80), "63");
}

TEST_F(CtrlPollThreads, TemperatureWithoutReadingLeavesTheFan)
{
	board.setContent(kTemperature, "hot");
	TemperatureCheck check("tTemperatureCheck");
	check.pass();
	// An unparseable reading and then a missing file, over two passes of the same object, both
	// leave the speed attribute unwritten.
	board.setMissing(kTemperature);
	check.pass();
	EXPECT_TRUE(board.writesTo(kSpeed).empty());
}

} /* namespace */
