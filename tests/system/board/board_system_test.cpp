/*
 * The appliance on the board model: what the controller, its status page
 * and the console see when the cable is pulled, the source changes, the
 * board heats up or the fan turns faster.
 */
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "FreshNamespaces.h"
#include "WebCtrld.h"

namespace
{

// Path to the board model script, run directly with a verb ("start", "stop" or "ctl"), then the
// controller's root as given by ctrld.host(""), then any further words.
const std::string kScript = std::string(ZOL_SOURCE_DIR) + "/platform/board/boardmodel";
// GPIO value file that signalLed reads through the controller's root and compares with "1\n" or
// "0\n", the newline included.
const char kSignalLed[] = "/sys/class/gpio/gpio25/value";
/* The cable check polls every 2 s. */
constexpr int kCablePassMs = 8000;

// Forks and execs args[0] as the program path itself, with no shell and no PATH search, and waits
// for it. Returns the child's exit status; returns -1 when fork or waitpid fails or the child
// ended on a signal; returns 127 when execv fails.
int run(const std::vector<std::string> &args)
{
	pid_t pid = fork();
	if (pid < 0)
		return -1;
	if (pid == 0) {
		std::vector<char *> argv;
		for (const std::string &a : args)
			argv.push_back(const_cast<char *>(a.c_str()));
		argv.push_back(nullptr);
		execv(argv[0], argv.data());
		// _exit rather than exit, so the forked copy of the test process runs no atexit handlers
		// and flushes no inherited stdio buffers.
		_exit(127);
	}
	int status;
	if (waitpid(pid, &status, 0) != pid)
		return -1;
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Returns the text after the first `open`, up to the next `close`. For example, "<i>hdmi</i>" with
// "<i>" and "</i>" gives begin 3, close at 7, and substr(3, 4) = "hdmi". Without a `close`, find
// gives npos and substr takes the rest. Without an `open`, the marker text makes an EXPECT_EQ
// failure show what was absent.
std::string between(const std::string &text, const std::string &open, const std::string &close)
{
	size_t begin = text.find(open);
	if (begin == std::string::npos)
		return "(no " + open + ")";
	begin += open.size();
	return text.substr(begin, text.find(close, begin) - begin);
}

class BoardSystem : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(inFreshNamespaces()) << kNeedsFreshNamespaces;
		/* ctl and stop run this build's model */
		setenv("BUILD_DIR", ZOL_BINARY_DIR, 1);
		// The model starts before ctrld. modelUp_ is set only once the start succeeded, because a
		// failed ASSERT returns from SetUp early, so TearDown stops only a model that did start.
		ASSERT_EQ(0, run({ kScript, "start", ctrld.host(""), ZOL_BINARY_DIR }))
			<< "the board model did not start (is there a /dev/fuse?)";
		modelUp_ = true;
		ASSERT_TRUE(ctrld.start());
	}

	void TearDown() override
	{
		if (modelUp_)
			run({ kScript, "stop", ctrld.host("") });
	}

	// Empty b or c are dropped, so ctl("plug") passes one word after the verb. True only when the
	// script exits with 0.
	bool ctl(const std::string &a, const std::string &b = "", const std::string &c = "")
	{
		std::vector<std::string> args = { kScript, "ctl", ctrld.host(""), a };
		for (const std::string &w : { b, c }) {
			if (!w.empty())
				args.push_back(w);
		}
		return run(args) == 0;
	}

	std::string inputInfo()
	{
		return between(ctrld.get("/status").body, "<inputInfo>", "</inputInfo>");
	}

	bool signalLed(const std::string &state)
	{
		// Polls for up to kCablePassMs, time for several passes of the cable check, before
		// reporting failure.
		return WebCtrld::waitFor([&] { return ctrld.readFile(kSignalLed) == state + "\n"; },
					 kCablePassMs);
	}

	/* The console's output for the lines given. */
	std::string console(const std::string &lines)
	{
		// printf turns the "\n" escapes in `lines` into separate console lines, which is why
		// callers write "\\n". `lines` sits inside single quotes, so it must hold none. 2>&1
		// gathers the console's errors into the same text.
		std::string cmd = "printf '" + lines + "' | ZOL_ROOT=" + ctrld.host("") + " " +
				  ZOL_BINARY_DIR + "/console/zolsh 2>&1";
		std::string out;
		FILE *p = popen(cmd.c_str(), "r");
		if (!p)
			return out;
		char buf[256];
		size_t n;
		// Reads until the pipe reaches end of file; pclose then waits for the shell to finish.
		while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
			out.append(buf, n);
		pclose(p);
		return out;
	}

	WebCtrld ctrld;
	bool modelUp_ = false;
};

TEST_F(BoardSystem, StatusPageAndSignalLedShowTheConnectedInput)
{
	EXPECT_TRUE(signalLed("1"));
	EXPECT_EQ("hdmi: 1280x720p@30", inputInfo());
}

TEST_F(BoardSystem, UnpluggingTheCableDarkensTheSignalLed)
{
	ASSERT_TRUE(signalLed("1"));
	ASSERT_TRUE(ctl("unplug"));
	EXPECT_TRUE(signalLed("0"));
	// With the cable out, the type reads "unknown" while the resolution part stays as before.
	EXPECT_EQ("unknown: 1280x720p@30", inputInfo());

	ASSERT_TRUE(ctl("plug"));
	EXPECT_TRUE(signalLed("1"));
	EXPECT_EQ("hdmi: 1280x720p@30", inputInfo());
}

/* The HTTP API's input port switch takes the lock off the HDMI port. */
TEST_F(BoardSystem, InputPortOffDarkensTheSignalLed)
{
	ASSERT_TRUE(signalLed("1"));
	EXPECT_EQ(200, ctrld.get("/util?input=off").status);
	EXPECT_TRUE(signalLed("0"));
	EXPECT_EQ(200, ctrld.get("/util?input=on").status);
	EXPECT_TRUE(signalLed("1"));
}

/*
 * The cable check tests the register of the type the receiver reports:
 * a VGA source at SVGA timing has no signal as "vga", but has as "svga".
 */
TEST_F(BoardSystem, InputTypeChangeReachesTheCableCheck)
{
	ASSERT_TRUE(signalLed("1"));
	ASSERT_TRUE(ctl("input", "vga", "800x600p@60"));
	EXPECT_TRUE(signalLed("0"));
	EXPECT_EQ("vga: 1280x720p@30", inputInfo());
	ASSERT_TRUE(ctl("input", "svga"));
	EXPECT_TRUE(signalLed("1"));
	EXPECT_EQ("svga: 1280x720p@30", inputInfo());

	ASSERT_TRUE(ctl("input", "composite", "pal-bghid"));
	EXPECT_TRUE(signalLed("1"));
	EXPECT_EQ("composite: pal-bghid", inputInfo());
}

TEST_F(BoardSystem, HeatingPastTheSetPointRaisesTheAlert)
{
	EXPECT_NE(std::string::npos,
		  console("temperature\\n").find("temperature alert status: *** off ***"));
	ASSERT_TRUE(ctl("tau", "0.2"));
	ASSERT_TRUE(ctl("ambient", "85"));
	// The alert GPIO is expected to read 0 while the alert is on, and 1 again once the ambient
	// falls back to 25.
	EXPECT_TRUE(WebCtrld::waitFor(
		[this] { return ctrld.readFile("/sys/class/gpio/gpio27/value") == "0\n"; }, 5000));
	std::string out = console("temperature\\n");
	EXPECT_NE(std::string::npos, out.find("temperature alert status: *** on ***")) << out;
	EXPECT_NE(std::string::npos, out.find("temperature high point setting: 80 degrees Celsius"))
		<< out;

	ASSERT_TRUE(ctl("ambient", "25"));
	EXPECT_TRUE(WebCtrld::waitFor(
		[this] { return ctrld.readFile("/sys/class/gpio/gpio27/value") == "1\n"; }, 5000));
}

TEST_F(BoardSystem, FanTachometerFollowsTheSpeedSetting)
{
	struct Case {
		const char *speed;
		const char *rpm;
	} cases[] = {
		{ "40", "fan rpm: 1600" },
		{ "63", "fan rpm: 2521" },
		{ "10", "fan rpm: 400" },
	};
	for (const Case &c : cases) {
		std::string out = console(std::string("fan speed ") + c.speed + "\\nfan\\n");
		// The trailing "\n" pins the whole number, so a setting of "1" could not match a line
		// reading "10".
		EXPECT_NE(std::string::npos,
			  out.find(std::string("fan setting [0-63]: ") + c.speed + "\n"))
			<< out;
		EXPECT_NE(std::string::npos, out.find(c.rpm)) << out;
	}
}

TEST_F(BoardSystem, SwitchHoldsTheStartUpSettings)
{
	std::string smi = "/sys/module/ksz8864/drivers/smi";
	// Each command gets its own open, write and close on the switch's smi file. The kernel log
	// then holds the results that the checks below look for.
	for (const char *cmd : { "read 0x32", "read 0x05", "read 0x84", "dump vlan 1",
				 "dump vlan 269", "dump static" }) {
		FILE *f = fopen(ctrld.host(smi).c_str(), "w");
		ASSERT_NE(nullptr, f);
		fputs(cmd, f);
		fclose(f);
	}
	std::string log = ctrld.readFile("/var/log/kern.log");
	EXPECT_NE(std::string::npos, log.find("reg: 0x46\nreg: 0x80\nreg: 0x66\n")) << log;
	EXPECT_NE(std::string::npos,
		  log.find("VID:    1. FID:  1 VLAN Membership port(s):00100 Valid:1\n"))
		<< log;
	EXPECT_NE(std::string::npos,
		  log.find("VID:  269. FID:  2 VLAN Membership port(s):01010 Valid:1\n"))
		<< log;
	EXPECT_NE(std::string::npos, log.find("ff:ff:ff:ff:ff:ff")) << log;
}

} /* namespace */
