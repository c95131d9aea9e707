/* The board model's attributes as the drivers define them, without FUSE. */
#include <gtest/gtest.h>

#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "BoardModel.h"

namespace
{

// Attribute paths as SysFs passes them to the model: relative to the mounted /sys and starting
// with a slash.
const char kFormat[] = "/bus/i2c/devices/2-0020/format";
const char kHdmi[] = "/bus/i2c/devices/2-0020/io_reg74";
const char kPort[] = "/bus/i2c/devices/2-0020/io_reg19";
const char kGraphics[] = "/bus/i2c/devices/2-0022/cp_regB1";
const char kVideo[] = "/bus/i2c/devices/2-0028/sdp_reg5A";
const char kStandard[] = "/bus/i2c/devices/2-0028/sdp_reg52";
const char kTemperature[] = "/bus/i2c/devices/1-004c/temperature";
const char kSetpoint[] = "/bus/i2c/devices/1-004c/setpoint";
const char kSpeed[] = "/bus/i2c/devices/1-004c/speed";
const char kTachLsb[] = "/bus/i2c/devices/1-004c/tachcount_lsb";
const char kTachMsb[] = "/bus/i2c/devices/1-004c/tachcount_msb";
const char kStatus[] = "/bus/i2c/devices/1-004c/reg02";
const char kConfig[] = "/bus/i2c/devices/1-004c/reg03";
const char kAlert[] = "/class/gpio/gpio27/value";
const char kSignalLed[] = "/class/gpio/gpio25/value";
const char kSmi[] = "/module/ksz8864/drivers/smi";
const char kDisplayMode[] = "/devices/platform/vpss/display0/mode";

// Each test gets a fresh model whose clock reads now_, so advancing now_ moves model time without
// waiting.
class Board : public ::testing::Test
{
protected:
	// Members initialise in declaration order, so now_ and log_ are set before model_ is built
	// from them.
	Board() : log_(logPath()), model_([this] { return now_; }, log_) {}
	~Board() override { unlink(log_.c_str()); }

	static std::string logPath()
	{
		// A unique empty file per test, so the kernel log one test checks holds only that test's
		// lines.
		char tmpl[] = "/tmp/boardmodel-log.XXXXXX";
		int fd = mkstemp(tmpl);
		if (fd >= 0)
			close(fd);
		return tmpl;
	}

	std::string read(const char *path)
	{
		const Attribute *a = model_.find(path);
		// "(missing)" marks an absent attribute; FanRegistersAsTheDriverShowsThem checks for it.
		return a ? a->show() : "(missing)";
	}

	// Checks in the same order as SysFs::write: unknown path, then read-only, then the store's own
	// result.
	int write(const char *path, const std::string &text)
	{
		const Attribute *a = model_.find(path);
		if (!a)
			return -ENOENT;
		if (!a->writable())
			return -EACCES;
		return a->store(text);
	}

	std::string ctl(const std::string &line) { return model_.control(line); }

	std::string kernelLog()
	{
		std::ifstream in(log_);
		std::ostringstream s;
		s << in.rdbuf();
		return s.str();
	}

	unsigned tachCount()
	{
		// Example: msb "0x0B" and lsb "0xB5" give 11 * 256 + 181 = 2997; strtoul with base 16
		// takes the 0x prefix.
		return strtoul(read(kTachMsb).c_str(), nullptr, 16) * 256 +
		       strtoul(read(kTachLsb).c_str(), nullptr, 16);
	}

	double now_ = 100.0;
	std::string log_;
	BoardModel model_;
};

TEST_F(Board, FormatReadsTheConnectedSourceNotWhatWasWritten)
{
	EXPECT_EQ("hdmi\n", read(kFormat));
	EXPECT_EQ(0, write(kFormat, "vga"));
	EXPECT_EQ(0, write(kFormat, "digital-1280x720p@60"));
	EXPECT_EQ(0, write(kFormat, "i-composite"));
	EXPECT_EQ("hdmi\n", read(kFormat));
	EXPECT_EQ(-EINVAL, write(kFormat, "hdmi-please"));
	// The accepted input selection shows only in the control's status report.
	EXPECT_NE(std::string::npos, ctl("status").find("input i-composite"));

	EXPECT_EQ("ok\n", ctl("unplug"));
	// Unplugging turns format to none and drops the HDMI lock with it.
	EXPECT_EQ("none\n", read(kFormat));
	EXPECT_EQ("0x00\n", read(kHdmi));
	EXPECT_EQ("ok\n", ctl("plug"));
	EXPECT_EQ("0x03\n", read(kHdmi));
}

/* The status registers the cable check reads, by source and timing. */
TEST_F(Board, SignalRegistersFollowTheSource)
{
	struct Case {
		const char *source;
		const char *hdmi;
		const char *graphics;
		const char *video;
		// standard is null where the decoder's standard register is not checked.
		const char *standard;
	} cases[] = {
		{ "input hdmi 1280x720p@30", "0x03\n", "0x00\n", "0x00\n", nullptr },
		{ "input dvi 1920x1080p@60", "0x03\n", "0x00\n", "0x00\n", nullptr },
		{ "input vga 640x480p@60", "0x00\n", "0x9C\n", "0x00\n", nullptr },
		{ "input svga 800x600p@60", "0x00\n", "0x97\n", "0x00\n", nullptr },
		{ "input xga 1024x768p@60", "0x00\n", "0x92\n", "0x00\n", nullptr },
		{ "input wxga 1280x768p@60", "0x00\n", "0x92\n", "0x00\n", nullptr },
		{ "input vga 800x600p@60", "0x00\n", "0x97\n", "0x00\n", nullptr },
		{ "input component 720x480p@60", "0x00\n", "0x81\n", "0x00\n", nullptr },
		{ "input composite ntsc", "0x00\n", "0x00\n", "0x01\n", "0x00\n" },
		{ "input svideo pal-m", "0x00\n", "0x00\n", "0x01\n", "0x04\n" },
		{ "input composite 720x576i@25", "0x00\n", "0x00\n", "0x01\n", "0x0E\n" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.source);
		ASSERT_EQ("ok\n", ctl(c.source));
		EXPECT_EQ(c.hdmi, read(kHdmi));
		EXPECT_EQ(c.graphics, read(kGraphics));
		EXPECT_EQ(c.video, read(kVideo));
		if (c.standard) {
			EXPECT_EQ(c.standard, read(kStandard));
		}
	}
	// A bad type fails before any change, and a timing without a rate makes setSource restore the
	// old type, so format still reads the last accepted source, composite.
	EXPECT_NE("ok\n", ctl("input hdtv"));
	EXPECT_NE("ok\n", ctl("input vga 640x480"));
	EXPECT_EQ("composite\n", read(kFormat));
}

TEST_F(Board, HdmiPortOffLosesTheSignal)
{
	// 0x03 has the port-on bit clear, so the HDMI lock reads 0x00.
	EXPECT_EQ(0, write(kPort, "0x03"));
	EXPECT_EQ("0x03\n", read(kPort));
	EXPECT_EQ("0x00\n", read(kHdmi));
	EXPECT_EQ(0, write(kPort, "0x83"));
	EXPECT_EQ("0x03\n", read(kHdmi));
	EXPECT_EQ(-EINVAL, write(kPort, "on"));
}

TEST_F(Board, ReadOnlyAttributesAndInputLines)
{
	for (const char *path :
	     { kHdmi, kGraphics, kVideo, kStandard, kTemperature, kTachLsb, kTachMsb, kStatus })
		EXPECT_EQ(-EACCES, write(path, "1")) << path;
	// EPERM rather than EACCES shows that the alert line passes the writable check and its store
	// itself refuses.
	EXPECT_EQ(-EPERM, write(kAlert, "0"));
	EXPECT_EQ(0, write(kSignalLed, "1"));
	EXPECT_EQ("1\n", read(kSignalLed));
	EXPECT_EQ(0, write(kSignalLed, "0"));
	EXPECT_EQ("0\n", read(kSignalLed));
	EXPECT_EQ(-EINVAL, write(kSignalLed, "on"));
	EXPECT_EQ(-EINVAL, write(kDisplayMode, "4k-120"));
	EXPECT_EQ(0, write(kDisplayMode, "1080p-60"));
	EXPECT_EQ("1080p-60\n", read(kDisplayMode));
}

/* The fan driver's texts: decimal, capped speed, hexadecimal registers. */
TEST_F(Board, FanRegistersAsTheDriverShowsThem)
{
	EXPECT_EQ("24\n", read(kSpeed));
	EXPECT_EQ("69\n", read(kSetpoint));
	EXPECT_EQ("0x04\n", read(kConfig));
	// Speed and setpoint read back as the driver derives them, not as written; registers outside
	// the served set, such as reg68, are absent.
	EXPECT_EQ(0, write(kSpeed, "300"));
	EXPECT_EQ("44\n", read(kSpeed));
	EXPECT_EQ(0, write(kSpeed, "64"));
	EXPECT_EQ("63\n", read(kSpeed));
	EXPECT_EQ(0, write(kSetpoint, "0x20"));
	EXPECT_EQ("0\n", read(kSetpoint));
	EXPECT_EQ(0, write("/bus/i2c/devices/1-004c/reg16", "0xBF"));
	EXPECT_EQ("0xBF\n", read("/bus/i2c/devices/1-004c/reg16"));
	EXPECT_EQ("(missing)", read("/bus/i2c/devices/1-004c/reg68"));
	EXPECT_EQ("0x00\n", read("/bus/i2c/devices/1-004c/reg67"));
}

TEST_F(Board, TachometerFollowsTheSpeed)
{
	struct Case {
		const char *speed;
		unsigned count;
	} cases[] = {
		{ "24", 2997 },
		{ "40", 1798 },
		{ "63", 1141 },
		{ "2", 35964 },
	};
	for (const Case &c : cases) {
		ASSERT_EQ(0, write(kSpeed, c.speed));
		EXPECT_EQ(c.count, tachCount()) << c.speed;
	}
	// A stopped fan reads the all-ones count.
	ASSERT_EQ(0, write(kSpeed, "0"));
	EXPECT_EQ(0xffffu, tachCount());
	/* Without the tachometer input the count stays 0. */
	ASSERT_EQ(0, write(kSpeed, "24"));
	ASSERT_EQ(0, write(kConfig, "0x00"));
	EXPECT_EQ(0u, tachCount());
}

TEST_F(Board, BoardWarmsPastTheSetPointAndTheFanCoolsIt)
{
	EXPECT_EQ("41\n", read(kTemperature));
	EXPECT_EQ("1\n", read(kAlert));
	EXPECT_EQ("0x00\n", read(kStatus));

	ASSERT_EQ("ok\n", ctl("ambient 80"));
	// One second in, the reading has moved toward ambient without reaching it; after 200 more
	// seconds it has settled above ambient.
	now_ += 1.0;
	int early = atoi(read(kTemperature).c_str());
	EXPECT_GT(early, 41);
	EXPECT_LT(early, 80);
	now_ += 200.0;
	EXPECT_EQ("92\n", read(kTemperature)); /* 80 + 400 / 34 */
	EXPECT_EQ("0\n", read(kAlert));
	// Past the set point the alert line reads 0 and bit 6 of the status register is set.
	EXPECT_EQ("0x40\n", read(kStatus));

	ASSERT_EQ(0, write(kSpeed, "63"));
	now_ += 200.0;
	EXPECT_EQ("85\n", read(kTemperature)); /* 80 + 400 / 73 */
	// Raising the set point above the reading releases the alert at once, with no time step.
	ASSERT_EQ(0, write(kSetpoint, "90"));
	EXPECT_EQ("1\n", read(kAlert));

	// With tau 0 the reading jumps to its steady value with no time passing.
	ASSERT_EQ("ok\n", ctl("tau 0"));
	ASSERT_EQ("ok\n", ctl("ambient 20"));
	EXPECT_EQ("25\n", read(kTemperature));
}

TEST_F(Board, SwitchCommandsReachTheRegisters)
{
	for (const char *cmd :
	     { "write static 1 6 1 0 1 0x01 ff:ff:ff:ff:ff:ff", "write vlan 1 1 4 1",
	       "write vlan 269 2 10 1", "write 0x32 0x46", "write 0x05 0x80", "write 0x84 0x66" })
		ASSERT_EQ(0, write(kSmi, cmd)) << cmd;
	// Switch commands leave the smi attribute reading empty; read and dump answers appear only in
	// the kernel log.
	EXPECT_EQ("", read(kSmi));
	for (const char *cmd :
	     { "read 0x32", "read 0x05", "read 0x84", "dump vlan 1", "dump vlan 269" })
		ASSERT_EQ(0, write(kSmi, cmd)) << cmd;
	std::string log = kernelLog();
	EXPECT_NE(std::string::npos, log.find("reg: 0x46\nreg: 0x80\nreg: 0x66\n")) << log;
	EXPECT_NE(std::string::npos,
		  log.find("VID:    1. FID:  1 VLAN Membership port(s):00100 Valid:1\n"))
		<< log;
	EXPECT_NE(std::string::npos,
		  log.find("VID:  269. FID:  2 VLAN Membership port(s):01010 Valid:1\n"))
		<< log;
}

TEST_F(Board, ControlRefusesWhatItDoesNotKnow)
{
	// rfind from position 0 returns 0 only when the reply starts with "error: ".
	for (const char *line : { "", "fly", "ambient warm", "tau -1", "plug in", "timing 1x1" })
		EXPECT_EQ(0u, ctl(line).rfind("error: ", 0)) << line;
}

} /* namespace */
