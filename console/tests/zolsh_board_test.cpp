/*
 * The board commands of zolsh as a process: the fan controller's and the
 * GPIO attribute files, the switch command file, the EEPROM tools.
 */
#include <gtest/gtest.h>

#include <string>

#include "ZolshHarness.h"

namespace
{

// Device paths; the fixture maps them into the test's board tree through BoardRoot.
const char *const kTemperature = "/sys/bus/i2c/devices/1-004c/temperature";
const char *const kSetpoint = "/sys/bus/i2c/devices/1-004c/setpoint";
const char *const kSpeed = "/sys/bus/i2c/devices/1-004c/speed";
const char *const kTachLsb = "/sys/bus/i2c/devices/1-004c/tachcount_lsb";
const char *const kTachMsb = "/sys/bus/i2c/devices/1-004c/tachcount_msb";
const char *const kAlert = "/sys/class/gpio/gpio27/value";
const char *const kStreamLed = "/sys/class/gpio/gpio26/value";
const char *const kFormat = "/sys/bus/i2c/devices/2-0020/format";
const char *const kSmi = "/sys/module/ksz8864/drivers/smi";
const char *const kToolDir = "/mnt/zol/sys/bin/";

// What one console run printed on standard output without its prompts, and on standard error after
// start-up.
struct Session {
	std::string out;
	std::string err;
};

class ZolshBoard : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Each test's consoles make their queues in an IPC namespace of the test's own, and board_
		// is a fresh tree per test, since the fixture is built anew for each.
		ASSERT_TRUE(enterFreshIpcNamespace());
		ASSERT_TRUE(board_.ok());
	}

	/* Runs one line; the output without the prompts. */
	Session line(const std::string &text)
	{
		// Each line runs in a console of its own: start waits until it is ready, and finish closes
		// its input, so zolsh reads the line, then end of input, and must exit with 0.
		ZolshProcess zolsh(board_);
		Session s;
		EXPECT_TRUE(zolsh.start());
		zolsh.send(text + "\n");
		EXPECT_EQ(zolsh.finish(), 0);
		s.out = zolsh.out();
		// The output must start with a prompt and end with the one shown after the command.
		EXPECT_EQ(s.out.rfind("zolsh> ", 0), 0u);
		EXPECT_EQ(s.out.substr(s.out.size() - 7), "zolsh> ");
		// Drops the 7-character prompt at each end: "zolsh> x\nzolsh> " has 16 characters, and
		// substr(7, 2) leaves "x\n".
		s.out = s.out.substr(7, s.out.size() - 14);
		s.err = zolsh.err();
		return s;
	}

	bool haveTools()
	{
		// The identity test needs all four EEPROM tools in the tree and is skipped otherwise.
		for (const char *tool : { "hwaddrput", "hwaddrshow", "unitidput", "unitidshow" }) {
			if (!board_.exists(std::string(kToolDir) + tool))
				return false;
		}
		return true;
	}

	BoardRoot board_;
};

TEST_F(ZolshBoard, TemperatureShow)
{
	// The console shows both values 11 higher than the files hold: 45 as 56 and 60 as 71.
	board_.write(kTemperature, "45\n");
	board_.write(kSetpoint, "60\n");

	// An alert value of 1 shows "off" and 0 shows "on"; showing never rewrites the setpoint file.
	struct Case {
		const char *alert;
		const char *line;
		const char *status;
	} cases[] = {
		{ "1\n", "temperature", "off" },
		{ "0\n", "temperature", "on" },
		/* Fewer than three words show. */
		{ "1\n", "temperature setpoint", "off" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.line);
		board_.write(kAlert, c.alert);
		Session s = line(c.line);
		EXPECT_EQ(s.out, std::string("temperature alert status: *** ") + c.status +
					 " ***\n"
					 "temperature: 56 degrees Celsius\n"
					 "temperature high point setting: 71 degrees Celsius\n");
		EXPECT_EQ(s.err, "");
		EXPECT_EQ(board_.read(kSetpoint), "60\n");
	}

	// Without the alert file nothing is printed, only one error line.
	board_.remove(kAlert);
	Session s = line("temperature");
	EXPECT_EQ(s.out, "");
	EXPECT_EQ(s.err, "error: couldn't determine the temperature/fan status\n");
}

TEST_F(ZolshBoard, TemperatureSetpoint)
{
	// The register gets the setpoint less 11: 40 gives 29 and 100 gives 89; 15 gives 4, written as
	// two bytes with a NUL after it; 0 gives -11, cut to "-1". A rejected line leaves the seeded
	// text in place.
	struct Case {
		const char *line;
		std::string written;
		const char *err;
	} cases[] = {
		{ "temperature setpoint 40", "29", "" },
		{ "temperature setpoint 15 extra", std::string("4\0", 2), "" },
		{ "temperature setpoint 100", "89", "" },
		/* Below the offset the register gets a negative text, cut to two characters. */
		{ "temperature setpoint 0", "-1", "" },
		{ "temperature setpoint abc", "unchanged",
		  "error: setpoint [abc] is not an integer in the range of [0..100]\n" },
		{ "temperature setpoint 101", "unchanged",
		  "error: setpoint [101] is not an integer in the range of [0..100]\n" },
		{ "temperature setpoint -5", "unchanged",
		  "error: setpoint [-5] is not an integer in the range of [0..100]\n" },
		{ "temperature setpoint 4x", "unchanged",
		  "error: setpoint [4x] is not an integer in the range of [0..100]\n" },
		{ "temperature limit 40", "unchanged",
		  "error: subcmd [limit] is not supported.\n" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.line);
		board_.write(kSetpoint, "unchanged");
		Session s = line(c.line);
		EXPECT_EQ(s.out, "");
		EXPECT_EQ(s.err, c.err);
		EXPECT_EQ(board_.read(kSetpoint), c.written);
	}

	/* A missing attribute is not created. */
	board_.remove(kSetpoint);
	// The file is removed first because board_.write would create it; the console must report the
	// path and leave it absent.
	Session s = line("temperature setpoint 40");
	EXPECT_EQ(
		s.err,
		"error: couldn't find node [/sys/bus/i2c/devices/1-004c/setpoint] on the system\n");
	EXPECT_FALSE(board_.exists(kSetpoint));
}

TEST_F(ZolshBoard, Fan)
{
	// Tachometer bytes 0x0B and 0xB8 give the expected 959 rpm.
	board_.write(kSpeed, "24\n");
	board_.write(kTachMsb, "0x0B\n");
	board_.write(kTachLsb, "0xB8\n");
	Session show = line("fan");
	EXPECT_EQ(show.out, "fan setting [0-63]: 24\nfan rpm: 959\n");
	EXPECT_EQ(show.err, "");

	// A zero count still prints the setting, then the error on standard error.
	board_.write(kTachMsb, "0x00\n");
	board_.write(kTachLsb, "0x00\n");
	show = line("fan speed");
	EXPECT_EQ(show.out, "fan setting [0-63]: 24\n");
	EXPECT_EQ(show.err,
		  "error: tachometer count is 0; make sure tachometer count is enabled!\n");

	// Speeds 0 through 64 are written as given; anything else, a fraction included, leaves the
	// file unchanged.
	struct Case {
		const char *line;
		const char *written;
		const char *err;
	} cases[] = {
		{ "fan speed 30", "30", "" },
		{ "fan speed 64", "64", "" },
		{ "fan speed 0", "0", "" },
		{ "fan speed abc", "unchanged",
		  "error: speed [abc] is not an integer in the range of [0..64]\n" },
		{ "fan speed 65", "unchanged",
		  "error: speed [65] is not an integer in the range of [0..64]\n" },
		{ "fan speed 3.5", "unchanged",
		  "error: speed [3.5] is not an integer in the range of [0..64]\n" },
		{ "fan rotate 3", "unchanged", "error: subcmd [rotate] is not supported.\n" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.line);
		board_.write(kSpeed, "unchanged");
		Session s = line(c.line);
		EXPECT_EQ(s.out, "");
		EXPECT_EQ(s.err, c.err);
		EXPECT_EQ(board_.read(kSpeed), c.written);
	}

	// With one tachometer byte gone the fan command prints nothing and reports a single error.
	board_.remove(kTachLsb);
	Session s = line("fan");
	EXPECT_EQ(s.out, "");
	EXPECT_EQ(s.err, "error: couldn't determine the fan settings\n");
}

TEST_F(ZolshBoard, Vlan)
{
	// "vlan on" leaves the file holding three commands back to back, with no separator and none of
	// the seeded text; "vlan" alone writes and prints nothing; the subcommand is case-sensitive.
	struct Case {
		const char *line;
		const char *written;
		const char *err;
	} cases[] = {
		{ "vlan on", "write vlan 1 1 4 1write vlan 269 2 10 1write 0x05 0x80", "" },
		{ "vlan off extra", "write 0x05 0x00", "" },
		{ "vlan", "unchanged", "" },
		{ "vlan On", "unchanged", "error: subcmd [On] is not supported.\n" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.line);
		board_.write(kSmi, "unchanged");
		Session s = line(c.line);
		EXPECT_EQ(s.out, "");
		EXPECT_EQ(s.err, c.err);
		EXPECT_EQ(board_.read(kSmi), c.written);
	}

	// A missing switch command file is reported, not created.
	board_.remove(kSmi);
	Session s = line("vlan on");
	EXPECT_EQ(s.err,
		  "error: couldn't find node [/sys/module/ksz8864/drivers/smi] on the system\n");
	EXPECT_FALSE(board_.exists(kSmi));
}

// Status lines go to standard output, while audio-source and the firmware version are printed on
// standard error; video-format echoes the file and adds a newline, so "hdmi\n" shows a blank line
// after it.
TEST_F(ZolshBoard, StatusFilesAndFixedTexts)
{
	struct Case {
		const char *file;
		const char *content;
		const char *line;
		const char *out;
		const char *err;
	} cases[] = {
		{ kStreamLed, "1\n", "stream", "streaming is: on\n", "" },
		{ kStreamLed, "0\n", "stream ?", "streaming is: off\n", "" },
		{ kStreamLed, nullptr, "stream status extra", "",
		  "error: couldn't determine the streaming status\n" },
		{ kFormat, "hdmi\n", "video-format", "video-format: hdmi\n\n", "" },
		{ kFormat, "component", "video-format status", "video-format: component\n", "" },
		{ kFormat, nullptr, "video-format ?", "",
		  "error: couldn't determine the video-format\n" },
		{ nullptr, nullptr, "audio-source", "", "audio-source: get - TBD\n" },
		{ nullptr, nullptr, "audio-source status digital", "",
		  "audio-source: get - TBD\n" },
		{ nullptr, nullptr, "version of it", "", "firmware version: v2.1.112\n" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.line);
		// A null content removes the file before the run; a null file touches nothing.
		if (c.file && c.content)
			board_.write(c.file, c.content);
		else if (c.file)
			board_.remove(c.file);
		Session s = line(c.line);
		EXPECT_EQ(s.out, c.out);
		EXPECT_EQ(s.err, c.err);
	}
}

TEST_F(ZolshBoard, IdentityThroughTheTools)
{
	if (!haveTools())
		GTEST_SKIP() << "the EEPROM tools are not in the board tree";

	/* Only the first address is written; the second word is ignored. */
	Session put = line("mac 02:1A:2B:0B:0B:01 04:00:00:00:00:09");
	EXPECT_EQ(put.out + put.err, "");
	Session show = line("mac");
	EXPECT_NE(show.out.find("mac1: 02:1A:2B:0B:0B:01\n"), std::string::npos) << show.out;
	EXPECT_EQ(show.out.find("04:00:00:00:00:09"), std::string::npos);

	/* The word reaches the tool unchanged, with no shell in between. */
	Session odd = line("mac $(touch${IFS}/tmp/x);'");
	// The word, shell syntax and all, comes back in the error, and no file appears in the tree, so
	// no shell ran it.
	EXPECT_NE(odd.out.find("error: invalid mac address [$(touch${IFS}/tmp/x);']"),
		  std::string::npos)
		<< odd.out;
	EXPECT_FALSE(board_.exists("/tmp/x"));

	line("serialnum 596810PROD123456");
	/* Two words more than the command word read instead of writing. */
	Session serial = line("serialnum OTHER WORDS");
	EXPECT_NE(serial.out.find("serialnum: 596810PROD123456"), std::string::npos) << serial.out;

	// With the show tool and the write tool gone, reading the MAC and writing a serial number each
	// fail with their own message.
	board_.remove(std::string(kToolDir) + "hwaddrshow");
	board_.remove(std::string(kToolDir) + "unitidput");
	Session missing = line("mac");
	EXPECT_EQ(missing.err, "error: cannot read mac address from persistent storage\n");
	missing = line("serialnum 1234");
	EXPECT_EQ(missing.err, "error: cannot write new serial number to persistent storage\n");
}

} /* namespace */
