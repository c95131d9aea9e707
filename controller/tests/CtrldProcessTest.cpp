/*
 * ctrld as a process on a board tree, in fresh namespaces: what it writes
 * at start-up, how it starts the media daemon, the datagrams that reach the
 * daemon, the scripts it runs and the task table in its stream log.
 */
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "ControllerTestEnv.h"

namespace
{

/*
 * Starts ctrld in the foreground, waits until start-up is over (its last
 * task is created, then it pauses 3 s), runs the steps, then ends ctrld
 * and the media daemon.  `$probe` and the task id function `tid` are at
 * hand for the steps.  Other threads write to the stream log while a task
 * is created or a task table is printed, and a line of theirs may land in
 * the middle of one of those lines: `tid` reads the id only from lines that
 * hold it whole and twice, a creation line or a row of a table.
 */
const char kScript[] = R"SH(set -u
ctrld=$1 probe=$2 steps=$3
"$ctrld" --nodaemon > "$ZOL_ROOT/var/log/ctrld.out" 2>&1 &
pid=$!
tid() {
	sed -n -e "s/^Creating Task: $1(\([0-9][0-9]*\)) with msgqid: \1\$/\1/p" \
		-e "s/^$1  *\([0-9][0-9]*\)\/[0-9]*  *\1\$/\1/p" "$ZOL_ROOT/tmp/tib.log" | tail -n 1
}
n=0
until grep -q "^Creating Task: tStreamAppTask" "$ZOL_ROOT/tmp/tib.log" 2>/dev/null; do
	n=$((n + 1))
	[ $n -gt 200 ] && break
	sleep 0.05
done
sleep 3.5
. "$steps"
kill $pid
wait $pid
"$probe" datagram 9
n=0
while grep -q "^listening" "$ZOL_ROOT/var/log/avpiped.log" 2>/dev/null &&
	! grep -q "^datagram 9 " "$ZOL_ROOT/var/log/avpiped.log"; do
	n=$((n + 1))
	[ $n -gt 40 ] && break
	sleep 0.05
done
exit 0
)SH";

class CtrlProcess : public ::testing::Test
{
protected:
	void SetUp() override
	{
		std::string mkboard = std::string(ZOL_SOURCE_DIR) + "/platform/board/mkboard " +
				      root.path() + " " + ZOL_BINARY_DIR;
		ASSERT_EQ(system(mkboard.c_str()), 0);
		root.writeFile("/var/log/run.sh", kScript);
	}

	/* Runs ctrld with the steps; false when it did not end in time. */
	bool runCtrld(const std::string &steps)
	{
		root.writeFile("/var/log/steps.sh", steps);
		pid_t child = fork();
		if (child == 0) {
			setpgid(0, 0);
			std::string nsrun = std::string(ZOL_SOURCE_DIR) + "/platform/testing/nsrun";
			std::string run = root.host("/var/log/run.sh");
			std::string steps = root.host("/var/log/steps.sh");
			execl(nsrun.c_str(), "nsrun", "sh", run.c_str(),
			      ZOL_BINARY_DIR "/controller/ctrld", CTRL_PROBE, steps.c_str(),
			      (char *)nullptr);
			_exit(127);
		}
		setpgid(child, child);

		bool done = false;
		for (int i = 0; i < 300 && !done; i++) {
			int status;
			if (waitpid(child, &status, WNOHANG) == child)
				done = true;
			else
				std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
		/* Whatever of the run is left (the media daemon included) goes now. */
		kill(-child, SIGKILL);
		if (!done)
			waitpid(child, nullptr, 0);
		return done;
	}

	std::string file(const char *devicePath) { return root.readFile(devicePath); }

	std::vector<std::string> lines(const char *devicePath)
	{
		std::vector<std::string> all;
		std::istringstream in(file(devicePath));
		std::string line;
		while (std::getline(in, line))
			all.push_back(line);
		return all;
	}

	bool hasLine(const char *devicePath, const std::string &line)
	{
		for (const std::string &l : lines(devicePath)) {
			if (l == line)
				return true;
		}
		return false;
	}

	/* The rows of the last task table in the stream log: name and id. */
	std::vector<std::pair<std::string, unsigned long>> lastTaskTable()
	{
		std::vector<std::string> log = lines("/tmp/tib.log");
		size_t header = log.size();
		for (size_t i = 0; i < log.size(); i++) {
			if (log[i] == "TASKNAME                TID/PID     MSGQID    ")
				header = i;
		}
		std::vector<std::pair<std::string, unsigned long>> rows;
		for (size_t i = header + 2; i < log.size() && log[i][0] != '='; i++) {
			std::istringstream row(log[i].substr(0, 24));
			std::string name;
			row >> name;
			rows.emplace_back(name, strtoul(log[i].c_str() + 24, nullptr, 10));
		}
		return rows;
	}

	TestRoot root;
};

TEST_F(CtrlProcess, StartUpSnapshotAndStreaming)
{
	ASSERT_TRUE(runCtrld(R"SH(
"$probe" snapshot "$(tid tVideoPhalTask)" 3 > "$ZOL_ROOT/var/log/probe.out"
"$probe" stream "$(tid tStreamAppTask)" 1 3 >> "$ZOL_ROOT/var/log/probe.out"
cp "$ZOL_ROOT/sys/class/gpio/gpio26/value" "$ZOL_ROOT/var/log/streaming"
"$probe" stream "$(tid tStreamAppTask)" 2 3 >> "$ZOL_ROOT/var/log/probe.out"
)SH"));

	/* The board as start-up left it. */
	EXPECT_EQ(file("/sys/devices/platform/vpss/display0/mode"), "720p-60");
	EXPECT_EQ(file("/sys/bus/i2c/devices/2-0020/format"), "digital-1280x720p@60");
	EXPECT_EQ(file("/sys/bus/i2c/devices/2-0020/edid"), "1280x720p@60");
	EXPECT_EQ(file("/sys/class/gpio/gpio4/value"), "1");
	EXPECT_EQ(file("/sys/bus/i2c/devices/1-004c/reg03"), "0x04");
	EXPECT_EQ(file("/sys/bus/i2c/devices/1-004c/setpoint"), "69");
	/* The first temperature pass: the board reads 41, so 52 degrees. */
	EXPECT_EQ(file("/sys/bus/i2c/devices/1-004c/speed"), "25");
	std::string smi = file("/sys/module/ksz8864/drivers/smi");
	EXPECT_EQ(smi.find("write static 1 6 1 0 1 0x01 ff:ff:ff:ff:ff:ff"), 0u);
	EXPECT_NE(smi.find("write 0x84 0x66"), std::string::npos);

	/* The media daemon, started once with the saved settings. */
	EXPECT_TRUE(hasLine("/var/log/standin.log", "avpiped.xv5T -a 1 -w 1280 -h 720 -i 0 -f 30"));

	/* A snapshot and a start and stop of both streams. */
	EXPECT_EQ(lines("/var/log/probe.out"),
		  (std::vector<std::string>{ "status 0", "status 0", "status 3" }));
	EXPECT_EQ(lines("/var/log/avpiped.log"), (std::vector<std::string>{
							 "listening on 127.0.0.1:31415",
							 "datagram 13 3 0 0 0 0 (24 bytes)",
							 "datagram 11 0 0 0 0 0 (24 bytes)",
							 "datagram 12 0 0 0 0 0 (24 bytes)",
							 "datagram 20 0 0 0 0 0 (24 bytes)",
							 "datagram 21 0 0 0 0 0 (24 bytes)",
							 "datagram 9 0 0 0 0 0 (24 bytes)",
						 }));
	std::string jpeg = file("/mnt/zol/snapshots/slot3.jpg");
	ASSERT_GT(jpeg.size(), 2u);
	EXPECT_EQ(jpeg.substr(0, 2), "\xff\xd8");
	EXPECT_EQ(file("/var/log/streaming"), "1\n");
	EXPECT_EQ(file("/sys/class/gpio/gpio26/value"), "0\n");
	EXPECT_EQ(lines("/var/log/standin.log"),
		  (std::vector<std::string>{
			  "avpiped.xv5T -a 1 -w 1280 -h 720 -i 0 -f 30",
			  "stop-gstreamer ",
			  "start-gstreamer 169.254.11.12 5700",
			  "stop-gstreamer ",
		  }));

	/* Every task, in creation order, with the ids the console relies on. */
	EXPECT_EQ(lastTaskTable(), (std::vector<std::pair<std::string, unsigned long>>{
					   { "tAdminAppTask", 0 },
					   { "tNetworkingPhalTask", 32769 },
					   { "tAudioPhalTask", 65538 },
					   { "tVideoPhalTask", 98307 },
					   { "tLedPhalTask", 131076 },
					   { "tFanCtrlPhalTask", 163845 },
					   { "tHttpdAppTask", 196614 },
					   { "tStreamAppTask", 229383 },
				   }));
	std::vector<std::string> log = lines("/tmp/tib.log");
	ASSERT_FALSE(log.empty());
	EXPECT_EQ(log.front(), "start of tib");
}

TEST_F(CtrlProcess, SwitchedOffTasksAndAnUnsafeStreamTarget)
{
	root.writeFile("/properties.txt", "app.task.video=false\napp.task.httpd=no\n");
	std::string pwned = root.host("/pwned");
	setenv("STREAM_IP", ("1.2.3.4;touch " + pwned).c_str(), 1);
	setenv("STREAM_PORT", "6000", 1);
	bool done = runCtrld(R"SH(
"$probe" stream "$(tid tStreamAppTask)" 1 2 > "$ZOL_ROOT/var/log/probe.out"
)SH");
	unsetenv("STREAM_IP");
	unsetenv("STREAM_PORT");
	ASSERT_TRUE(done);

	std::vector<std::pair<std::string, unsigned long>> table = lastTaskTable();
	std::vector<std::string> names;
	for (const auto &row : table)
		names.push_back(row.first);
	EXPECT_EQ(names, (std::vector<std::string>{ "tAdminAppTask", "tNetworkingPhalTask",
						    "tAudioPhalTask", "tLedPhalTask",
						    "tFanCtrlPhalTask", "tStreamAppTask" }));

	/* No video task: no media daemon, and the receiver is left alone. */
	EXPECT_EQ(file("/sys/bus/i2c/devices/2-0020/format"), "hdmi\n");
	EXPECT_EQ(lines("/var/log/probe.out"), std::vector<std::string>{ "status 0" });
	EXPECT_EQ(lines("/var/log/standin.log"), (std::vector<std::string>{
							 "stop-gstreamer ",
							 "start-gstreamer-video 169.254.11.12 5700",
						 }));
	struct stat st;
	EXPECT_NE(stat(pwned.c_str(), &st), 0);
}

} /* namespace */
