/*
 * zolsh against the real controller: ctrld runs in fresh IPC, network and
 * PID namespaces on a board tree whose stand-ins record what the device
 * would have done, and each command's effect is looked for there.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "ZolshHarness.h"

extern char **environ;

namespace
{

int run(const char *const argv[])
{
	pid_t pid;
	if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
		return -1;
	int status;
	if (waitpid(pid, &status, 0) != pid)
		return -1;
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

size_t count(const std::string &text, const std::string &needle)
{
	size_t n = 0;
	for (size_t pos = text.find(needle); pos != std::string::npos;
	     pos = text.find(needle, pos + 1))
		n++;
	return n;
}

class ZolshWithCtrld : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(board_.ok());
		ASSERT_EQ(unshare(CLONE_NEWIPC | CLONE_NEWNET), 0);
		const char *lo[] = { "/usr/sbin/ip", "link", "set", "lo", "up", nullptr };
		ASSERT_EQ(run(lo), 0);

		/*
		 * The controller becomes the first process of a PID namespace,
		 * so that the daemons it starts end with it.
		 */
		pidNs_ = open("/proc/self/ns/pid", O_RDONLY | O_CLOEXEC);
		ASSERT_GE(pidNs_, 0);
		ASSERT_EQ(unshare(CLONE_NEWPID), 0);
		startCtrld();
		zolsh_.withOwnProc();
		ASSERT_GT(ctrld_, 0);
		ASSERT_TRUE(waitForText(board_.path("/tmp/tib.log"), "got daemon to run!!!", 20000))
			<< readFile(board_.dir() + "/ctrld.err");
	}

	void TearDown() override
	{
		if (ctrld_ > 0) {
			kill(ctrld_, SIGKILL);
			waitpid(ctrld_, nullptr, 0);
		}
		if (pidNs_ >= 0) {
			setns(pidNs_, CLONE_NEWPID);
			close(pidNs_);
		}
	}

	void startCtrld()
	{
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
		std::string out = board_.dir() + "/ctrld.out";
		std::string err = board_.dir() + "/ctrld.err";
		posix_spawn_file_actions_addopen(&actions, 1, out.c_str(),
						 O_WRONLY | O_CREAT | O_TRUNC, 0644);
		posix_spawn_file_actions_addopen(&actions, 2, err.c_str(),
						 O_WRONLY | O_CREAT | O_TRUNC, 0644);

		/*
		 * The first process of the new PID namespace mounts a /proc of that
		 * namespace in a mount namespace of its own before it becomes the
		 * controller, so that the controller and its children see their
		 * own processes there (the leak checker of an exiting child looks
		 * for its threads in /proc/self/task).
		 */
		std::string ctrld = std::string(ZOL_BINARY_DIR) + "/controller/ctrld";
		std::string rootVar = "ZOL_ROOT=" + board_.root();
		const char *argv[] = { kUnshare,      "--mount-proc", "--",
				       ctrld.c_str(), "--nodaemon",   nullptr };
		const char *envp[] = { rootVar.c_str(), "PATH=/usr/sbin:/usr/bin:/sbin:/bin",
				       nullptr };
		if (posix_spawn(&ctrld_, kUnshare, &actions, nullptr, const_cast<char **>(argv),
				const_cast<char **>(envp)) != 0)
			ctrld_ = -1;
		posix_spawn_file_actions_destroy(&actions);
	}

	/* Runs one line and waits for the prompt after it. */
	void line(const std::string &text)
	{
		zolsh_.send(text + "\n");
		ASSERT_TRUE(zolsh_.waitPrompts(++prompts_, 20000)) << text;
	}

	std::string recorded() { return board_.read("/var/log/standin.log"); }
	std::string datagrams() { return board_.read("/var/log/avpiped.log"); }
	/* The stand-in daemon logs what it receives on its own time. */
	bool sawDatagram(const std::string &text)
	{
		return waitForText(board_.path("/var/log/avpiped.log"), text, 5000);
	}

	BoardRoot board_;
	ZolshProcess zolsh_{ board_ };
	pid_t ctrld_ = -1;
	int pidNs_ = -1;
	int prompts_ = 1;
};

TEST_F(ZolshWithCtrld, EveryCommand)
{
	ASSERT_TRUE(zolsh_.start());

	/* Video and audio, through the video task. */
	line("video-resolution");
	EXPECT_NE(zolsh_.err().find("video-resolution: 1280x720p@30\n"), std::string::npos);
	line("video-resolution 640x480p@30");
	line("video-resolution");
	EXPECT_NE(zolsh_.err().find("video-resolution: 640x480p@30\n"), std::string::npos);
	EXPECT_TRUE(sawDatagram("datagram 30 640 480 ")) << datagrams();

	line("audio-source analog");
	EXPECT_TRUE(sawDatagram("datagram 105 2 0 0 0 0")) << datagrams();

	line("video-format vga");
	line("video-format");
	EXPECT_NE(zolsh_.out().find("video-format: vga\n"), std::string::npos) << zolsh_.out();

	/* Streaming, through the stream task; the stream LED shows it. */
	line("stream start");
	EXPECT_NE(recorded().find("start-gstreamer 169.254.11.12 5700"), std::string::npos)
		<< recorded();
	line("stream");
	EXPECT_NE(zolsh_.out().find("streaming is: on\n"), std::string::npos);
	/* The start ran the stop script too, before its own. */
	size_t stops = count(recorded(), "stop-gstreamer");
	line("stream stop");
	EXPECT_EQ(count(recorded(), "stop-gstreamer"), stops + 1) << recorded();
	line("stream status");
	EXPECT_NE(zolsh_.out().find("streaming is: off\n"), std::string::npos);

	line("snap 3");
	std::string jpeg = board_.read("/mnt/zol/snapshots/slot3.jpg");
	ASSERT_GE(jpeg.size(), 2u);
	EXPECT_EQ(jpeg.substr(0, 2), "\xff\xd8");

	/* The board, beside the controller. */
	std::string temperature = board_.read("/sys/bus/i2c/devices/1-004c/temperature");
	line("temperature");
	EXPECT_NE(zolsh_.out().find("temperature: " + std::to_string(std::stoi(temperature) + 11) +
				    " degrees Celsius\n"),
		  std::string::npos)
		<< zolsh_.out();
	line("temperature setpoint 50");
	EXPECT_EQ(board_.read("/sys/bus/i2c/devices/1-004c/setpoint"), "39");
	line("fan speed 30");
	line("fan");
	EXPECT_NE(zolsh_.out().find("fan setting [0-63]: 30\nfan rpm: 959\n"), std::string::npos)
		<< zolsh_.out();
	line("vlan on");
	EXPECT_NE(board_.read("/sys/module/ksz8864/drivers/smi")
			  .find("write vlan 1 1 4 1write vlan 269 2 10 1write 0x05 0x80"),
		  std::string::npos);

	line("mac 02:1A:2B:0B:0B:01");
	line("mac");
	EXPECT_NE(zolsh_.out().find("mac1: 02:1A:2B:0B:0B:01\n"), std::string::npos);
	line("serialnum 596810PROD123456");
	line("serialnum");
	EXPECT_NE(zolsh_.out().find("serialnum: 596810PROD123456"), std::string::npos);

	/*
	 * Both end in the board's reboot.  The admin task handles the log
	 * switch before the request behind it: the controller logs its reply
	 * to the second request only.
	 */
	const char *const replyLine = "MsgObj::send()[isRespSyncMsg/remote] - bytes to pipe: ";
	line("log disable all");
	line("reboot");
	EXPECT_EQ(count(recorded(), "reboot"), 1u) << recorded();
	size_t replies = count(board_.read("/tmp/tib.log"), replyLine);
	line("log enable all");
	line("factory config");
	EXPECT_EQ(count(recorded(), "reboot"), 2u) << recorded();
	EXPECT_EQ(count(board_.read("/tmp/tib.log"), replyLine), replies + 1);

	EXPECT_EQ(zolsh_.err().find("error"), std::string::npos) << zolsh_.err();
	zolsh_.send("exit\n");
	EXPECT_EQ(zolsh_.finish(), 0);

	const std::string log = board_.read("/tmp/cli.log");
	EXPECT_NE(log.find("stream-cmd: got respmsg: "), std::string::npos);
	EXPECT_NE(log.find("snap-cmd: got respmsg: "), std::string::npos);
	EXPECT_EQ(log.find("timed out"), std::string::npos) << log;
}

} /* namespace */
