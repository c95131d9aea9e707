/* What each task's constructor writes to the board and runs. */
#include <gtest/gtest.h>

#include "ControllerTestEnv.h"
#include "FanCtrlPhalTask.h"
#include "LedPhalTask.h"
#include "NetworkingPhalTask.h"
#include "VideoPhalTask.h"

namespace
{

// Display and receiver attributes the video task writes; the expected lists compare against these
// exact paths.
const char kEnabled[] = "/sys/devices/platform/vpss/display0/enabled";
const char kDisplayMode[] = "/sys/devices/platform/vpss/display0/mode";
const char kFormat[] = "/sys/bus/i2c/devices/2-0020/format";
const char kEdid[] = "/sys/bus/i2c/devices/2-0020/edid";

using Writes = std::vector<std::pair<std::string, std::string>>;

// Pairs each write's path with its visible bytes, so a stray zero terminator or newline shows up
// in a failed comparison.
Writes writesOf(const RecordingBoard &board)
{
	Writes all;
	for (const RecordingBoard::Write &w : board.writes())
		all.emplace_back(w.path, visible(w.bytes));
	return all;
}

class CtrlStartupWrites : public ControllerTest
{
};

TEST_F(CtrlStartupWrites, VideoTaskHdmi720p)
{
	// Only the constructor runs here: go is never called, and everything expected is what
	// construction alone wrote and ran.
	new VideoPhalTask("hdmi", 1280, 720, 1, 30);
	// The display is switched off, given its mode and switched on again before the receiver gets
	// its format, which this progressive case writes twice.
	EXPECT_EQ(writesOf(board), (Writes{
					   { kEnabled, "0" },
					   { kDisplayMode, "720p-60" },
					   { kEnabled, "1" },
					   { kFormat, "hdmi" },
					   { kFormat, "digital-1280x720p@60" },
					   { kEdid, "1280x720p@60" },
				   }));
	// The fourth argument 1 shows up as -i 0, and 0 in the 1080 case as -i 1; the trailing "&"
	// puts the daemon in the background of the shell.
	EXPECT_EQ(runner.commands(),
		  std::vector<std::string>{ "sh: " + root->host("/mnt/zol/sys/bin/avpiped.xv5T") +
					    " -a 1 -w 1280 -h 720 -i 0 -f 30 &" });
}

TEST_F(CtrlStartupWrites, VideoTaskHdmi1080i)
{
	new VideoPhalTask("hdmi", 1920, 1080, 0, 30);
	/* Only progressive modes have a receiver mode and an EDID. */
	EXPECT_EQ(writesOf(board), (Writes{
					   { kEnabled, "0" },
					   { kDisplayMode, "1080p-60" },
					   { kEnabled, "1" },
					   { kFormat, "hdmi" },
				   }));
	EXPECT_EQ(runner.commands(),
		  std::vector<std::string>{ "sh: " + root->host("/mnt/zol/sys/bin/avpiped.xv5T") +
					    " -a 1 -w 1920 -h 1080 -i 1 -f 30 &" });
}

TEST_F(CtrlStartupWrites, VideoTaskComposite576Lines)
{
	// 576 lines of composite give the "i-" format and the 720p display mode, and -a is 2 here
	// against 1 for hdmi.
	new VideoPhalTask("composite", 720, 576, 0, 25);
	EXPECT_EQ(writesOf(board), (Writes{
					   { kEnabled, "0" },
					   { kDisplayMode, "720p-60" },
					   { kEnabled, "1" },
					   { kFormat, "i-composite" },
				   }));
	EXPECT_EQ(runner.commands(),
		  std::vector<std::string>{ "sh: " + root->host("/mnt/zol/sys/bin/avpiped.xv5T") +
					    " -a 2 -w 720 -h 576 -i 1 -f 25 &" });
}

TEST_F(CtrlStartupWrites, VideoTaskWithoutDisplayOrReceiver)
{
	board.setMissing(kEnabled);
	board.setMissing(kFormat);
	new VideoPhalTask("vga", 1024, 768, 1, 60);
	/* The missing attributes are skipped; EDID and the daemon still follow. */
	EXPECT_EQ(writesOf(board), (Writes{ { kEdid, "1024x768p@60" } }));
	EXPECT_EQ(runner.commands().size(), 1u);
}

TEST_F(CtrlStartupWrites, DaemonPathIsQuotedForTheShell)
{
	/* A board root with a blank must not split the program path. */
	std::string spaced = root->path() + "/my board";
	// ZOL_ROOT is read at construction, so it is switched only around it and put back before the
	// checks, leaving the fixture's root for the rest of the test.
	setenv("ZOL_ROOT", spaced.c_str(), 1);
	new VideoPhalTask("dvi", 640, 480, 1, 60);
	setenv("ZOL_ROOT", root->path().c_str(), 1);
	EXPECT_EQ(runner.commands(),
		  std::vector<std::string>{ "sh: '" + spaced + "/mnt/zol/sys/bin/avpiped.xv5T'" +
					    " -a 2 -w 640 -h 480 -i 0 -f 60 &" });
}

TEST_F(CtrlStartupWrites, VideoInputPort)
{
	const char port[] = "/sys/bus/i2c/devices/2-0020/io_reg19";
	// The comparison is case-sensitive: only "on" writes 0x83, while "off" and "ON" both write
	// 0x03.
	VideoPhalTask::VideoInputPort("on");
	VideoPhalTask::VideoInputPort("off");
	VideoPhalTask::VideoInputPort("ON");
	EXPECT_EQ(writesOf(board),
		  (Writes{ { port, "0x83" }, { port, "0x03" }, { port, "0x03" } }));
	board.clear();
	board.setMissing(port);
	VideoPhalTask::VideoInputPort("on");
	EXPECT_TRUE(board.writes().empty());
}

TEST_F(CtrlStartupWrites, LedTask)
{
	new LedPhalTask();
	EXPECT_EQ(writesOf(board), (Writes{
					   { "/sys/class/gpio/gpio26/value", "0" },
					   { "/sys/class/gpio/gpio4/value", "1" },
					   { "/sys/class/gpio/gpio25/value", "0" },
					   { "/sys/class/gpio/gpio28/value", "0" },
					   { "/sys/class/gpio/gpio29/value", "0" },
					   { "/sys/class/gpio/gpio30/value", "0" },
					   { "/sys/class/gpio/gpio31/value", "0" },
				   }));
}

TEST_F(CtrlStartupWrites, SwitchCommandsAreSixWrites)
{
	new NetworkingPhalTask();
	const char smi[] = "/sys/module/ksz8864/drivers/smi";
	// All six commands go through a single open of the switch attribute, each as its own write.
	EXPECT_EQ(board.writeOpens(), std::vector<std::string>{ smi });
	EXPECT_EQ(writesOf(board), (Writes{
					   { smi, "write static 1 6 1 0 1 0x01 ff:ff:ff:ff:ff:ff" },
					   { smi, "write vlan 1 1 4 1" },
					   { smi, "write vlan 269 2 10 1" },
					   { smi, "write 0x32 0x46" },
					   { smi, "write 0x05 0x80" },
					   { smi, "write 0x84 0x66" },
				   }));
}

TEST_F(CtrlStartupWrites, NoSwitchNoCommands)
{
	board.setMissing("/sys/module/ksz8864/drivers/smi");
	// With the switch attribute missing, not even the first command is written.
	new NetworkingPhalTask();
	EXPECT_TRUE(board.writes().empty());
}

TEST_F(CtrlStartupWrites, FanController)
{
	// Only reg16 is missing; the expected list shows the other five writes still happen, in order.
	board.setMissing("/sys/bus/i2c/devices/1-004c/reg16");
	new FanCtrlPhalTask();
	EXPECT_EQ(writesOf(board), (Writes{
					   { "/sys/bus/i2c/devices/1-004c/reg30", "0x00" },
					   { "/sys/bus/i2c/devices/1-004c/speed", "24" },
					   { "/sys/bus/i2c/devices/1-004c/setpoint", "69" },
					   { "/sys/bus/i2c/devices/1-004c/regBF", "0x01" },
					   { "/sys/bus/i2c/devices/1-004c/reg03", "0x04" },
				   }));
}

} /* namespace */
