/* The LED, audio-source, admin and stream tasks, and the dispatch between tasks. */
#include <stdlib.h>

#include <gtest/gtest.h>

#include "AdminAppTask.h"
#include "AdminControlReqMsg.h"
#include "AdminControlRespMsg.h"
#include "AudioPhalTask.h"
#include "CNqProperty.h"
#include "ControllerTestEnv.h"
#include "GetVideoFormatReqMsg.h"
#include "GetVideoFormatRespMsg.h"
#include "LedPhalTask.h"
#include "SaveVideoFormatReqMsg.h"
#include "SaveVideoResolutionReqMsg.h"
#include "SetAudioSourceReqMsg.h"
#include "SetAudioSourceRespMsg.h"
#include "SetLedsReqMsg.h"
#include "SetLedsRespMsg.h"
#include "SetLoggingModeReqMsg.h"
#include "StreamAppTask.h"
#include "StreamControlReqMsg.h"
#include "StreamControlRespMsg.h"
#include "TakeSnapshotReqMsg.h"
#include "VideoPhalTask.h"
#include "zollog.h"

namespace
{

using Writes = std::vector<std::pair<std::string, std::string>>;

// Turns the board's recorded writes into (path, visible text) pairs, keeping the write order. A
// case's whole expected write list can then be checked with one EXPECT_EQ, and that check includes
// the order.
Writes writesOf(const RecordingBoard &board)
{
	Writes all;
	for (const RecordingBoard::Write &w : board.writes())
		all.emplace_back(w.path, visible(w.bytes));
	return all;
}

class CtrlTasks : public ControllerTest
{
protected:
	// Sends an AdminControlReqMsg from the client task to `admin` and returns the status of the
	// reply. If the reply is not an AdminControlRespMsg, dynamic_cast gives null and the result is
	// 0xeeee. No case expects that value, so a wrong or missing reply fails the comparison instead
	// of dereferencing null.
	unsigned short adminControl(CommObj *admin, unsigned short control)
	{
		auto *request = new AdminControlReqMsg(client->GetTaskId(), admin->GetTaskId());
		request->SetControl(control);
		std::unique_ptr<MsgObj> reply = ask(request);
		auto *resp = dynamic_cast<AdminControlRespMsg *>(reply.get());
		return resp ? resp->GetStatus() : 0xeeee;
	}

	// Works like adminControl, but the request also carries the stream type, and it returns the
	// StreamControlRespMsg status. A reply of any other type again yields 0xeeee.
	unsigned short streamControl(CommObj *stream, unsigned short control, unsigned short type)
	{
		auto *request = new StreamControlReqMsg(client->GetTaskId(), stream->GetTaskId());
		request->SetControl(control);
		request->SetType(type);
		std::unique_ptr<MsgObj> reply = ask(request);
		auto *resp = dynamic_cast<StreamControlRespMsg *>(reply.get());
		return resp ? resp->GetStatus() : 0xeeee;
	}

	// Reads the property file back from the test root so a case can compare the admin task's saved
	// text byte for byte, key order included.
	std::string properties() { return root->readFile("/properties.txt"); }

	/* A fresh property file, also in the process's store. */
	void resetProperties(const char *text)
	{
		// The file is written before it is loaded. In the other order, load would read whatever an
		// earlier test left in the file.
		root->writeFile("/properties.txt", text);
		CNqProperty::getInstance("/properties.txt")->load();
	}
};

// Each case sends one SetLedsReqMsg and expects exactly the listed gpio writes, in that order.
// From the table, bit 0 selects gpio4, bit 1 gpio26, bit 2 gpio28, bit 3 gpio25 and bits 4 to 6
// gpio29 to gpio31. Flags 2 writes "1" and flags 0, 1 or 3 write "0". For example, 0x06 with flags
// 2 sets bits 1 and 2, so gpio26 and then gpio28 each get "1\n".
TEST_F(CtrlTasks, LedBits)
{
	CommObj *leds = startTask<Quick<LedPhalTask>>();
	struct Case {
		unsigned short leds;
		unsigned short flags;
		Writes writes;
	} cases[] = {
		{ 0x06,
		  2,
		  { { "/sys/class/gpio/gpio26/value", "1\\n" },
		    { "/sys/class/gpio/gpio28/value", "1\\n" } } },
		{ 0x7f,
		  1,
		  { { "/sys/class/gpio/gpio26/value", "0\\n" },
		    { "/sys/class/gpio/gpio4/value", "0\\n" },
		    { "/sys/class/gpio/gpio25/value", "0\\n" },
		    { "/sys/class/gpio/gpio28/value", "0\\n" },
		    { "/sys/class/gpio/gpio29/value", "0\\n" },
		    { "/sys/class/gpio/gpio30/value", "0\\n" },
		    { "/sys/class/gpio/gpio31/value", "0\\n" } } },
		{ 0x09,
		  2,
		  { { "/sys/class/gpio/gpio4/value", "1\\n" },
		    { "/sys/class/gpio/gpio25/value", "1\\n" } } },
		{ 0x10, 0, { { "/sys/class/gpio/gpio29/value", "0\\n" } } },
		{ 0x20, 3, { { "/sys/class/gpio/gpio30/value", "0\\n" } } },
		{ 0, 2, {} },
		/* Bits without a line are ignored. */
		{ 0x80, 2, {} },
	};
	// The board is cleared before each request so writesOf sees only this case's writes. Status 0
	// is expected even when nothing is written: for leds 0, and for 0x80, whose bit has no line.
	for (const Case &c : cases) {
		SCOPED_TRACE(std::to_string(c.leds) + "/" + std::to_string(c.flags));
		board.clear();
		std::unique_ptr<MsgObj> reply = ask(
			new SetLedsReqMsg(client->GetTaskId(), leds->GetTaskId(), c.leds, c.flags));
		auto *resp = dynamic_cast<SetLedsRespMsg *>(reply.get());
		ASSERT_NE(resp, nullptr);
		EXPECT_EQ(resp->GetStatus(), 0);
		EXPECT_EQ(writesOf(board), c.writes);
	}
}

// With gpio26's value file missing, the task skips that line, still writes gpio28 for the other
// selected bit, and still answers status 0.
TEST_F(CtrlTasks, LedWithoutValueFile)
{
	CommObj *leds = startTask<Quick<LedPhalTask>>();
	board.clear();
	board.setMissing("/sys/class/gpio/gpio26/value");
	std::unique_ptr<MsgObj> reply =
		ask(new SetLedsReqMsg(client->GetTaskId(), leds->GetTaskId(), 0x06, 2));
	auto *resp = dynamic_cast<SetLedsRespMsg *>(reply.get());
	ASSERT_NE(resp, nullptr);
	EXPECT_EQ(resp->GetStatus(), 0);
	EXPECT_EQ(writesOf(board), (Writes{ { "/sys/class/gpio/gpio28/value", "1\\n" } }));
}

// Sources 1 and 2 each yield exactly one datagram, words(105, source), while 3 and 0 yield none.
// Every case still replies status 0, with the audio task itself as the reply's source. Each
// sink->take() is compared per case, so datagrams from one case must not leak into the next.
TEST_F(CtrlTasks, AudioSource)
{
	CommObj *audio = startTask<Quick<AudioPhalTask>>();
	struct Case {
		unsigned short source;
		std::vector<std::vector<int>> datagrams;
	} cases[] = {
		{ 1, { words(105, 1) } },
		{ 2, { words(105, 2) } },
		{ 3, {} },
		{ 0, {} },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.source);
		std::unique_ptr<MsgObj> reply = ask(new SetAudioSourceReqMsg(
			client->GetTaskId(), audio->GetTaskId(), c.source));
		auto *resp = dynamic_cast<SetAudioSourceRespMsg *>(reply.get());
		ASSERT_NE(resp, nullptr);
		EXPECT_EQ(resp->GetStatus(), 0);
		EXPECT_EQ(resp->GetSrcTid(), audio->GetTaskId());
		EXPECT_EQ(sink->take(), c.datagrams);
	}
}

// selectFactory is the command run shared by controls 3 and 5: mount the partition, copy the
// archive into the upgrade directory, sync, unmount, sync. Paths go through root->host so they
// match the command text as actually issued under the test root.
TEST_F(CtrlTasks, AdminControlCommands)
{
	CommObj *admin = startTask<Quick<AdminAppTask>>();
	std::string factory = root->host("/mnt/zol/upgrade/.factory.d");
	std::vector<std::string> selectFactory = {
		"sh: mount -t ext3 " + root->host("/dev/mmcblk0p7") + " " + factory,
		"sh: cp " + factory + "/vyn-avb.tar.gz " +
			root->host("/mnt/zol/upgrade/.upgrade.d/"),
		"sh: sync",
		"sh: umount " + factory,
		"sh: sync",
	};
	struct Case {
		unsigned short control;
		std::vector<std::string> commands;
	} cases[] = {
		{ 1, { "sh: sync; reboot" } },
		{ 2, { "sh: echo stopapp" } },
		{ 3, {} },
		{ 4, { "sh: sync", "sh: reboot", "sh: echo factory config" } },
		{ 5, {} },
		{ 6, { "sh: echo default-tbd-noop" } },
		{ 0, { "sh: echo default-tbd-noop" } },
	};
	// cases[2] and cases[4] are the entries for controls 3 and 5. Reordering the array would
	// attach these command lists to other controls. Control 3 appends a reboot; control 5 appends
	// a reboot and then an echo.
	cases[2].commands = selectFactory;
	cases[2].commands.push_back("sh: reboot");
	cases[4].commands = selectFactory;
	cases[4].commands.push_back("sh: reboot");
	cases[4].commands.push_back("sh: echo firmware");

	// Every control, including the unknown 6 and 0, must answer status 7. The runner is cleared
	// first so commands() holds only this control's commands.
	for (const Case &c : cases) {
		SCOPED_TRACE(c.control);
		runner.clear();
		EXPECT_EQ(adminControl(admin, c.control), 7);
		EXPECT_EQ(runner.commands(), c.commands);
	}
	EXPECT_TRUE(logHas("adminapptask-sending-admincontrolrespmsg"));
}

// Control 2 leaves the file as it was. Control 4 resets the format to hdmi and the resolution to
// 1280x720p@30, but keeps the unrelated app.task.led line and the key order.
TEST_F(CtrlTasks, FactoryResetOfTheConfiguration)
{
	resetProperties("app.task.led=false\nvideo.input.format=vga\n"
			"video.input.resolution=1024x768p@60\n");
	CommObj *admin = startTask<Quick<AdminAppTask>>();
	EXPECT_EQ(adminControl(admin, 2), 7);
	EXPECT_EQ(properties(), "app.task.led=false\nvideo.input.format=vga\n"
				"video.input.resolution=1024x768p@60\n");
	EXPECT_EQ(adminControl(admin, 4), 7);
	EXPECT_EQ(properties(), "app.task.led=false\nvideo.input.format=hdmi\n"
				"video.input.resolution=1280x720p@30\n");
}

// Each save is posted without waiting for a reply. The adminControl(admin, 2) that follows returns
// only after the admin task has answered it, so the file read afterwards already reflects the
// save. The starting "dvi" is replaced outright by the first saved name.
TEST_F(CtrlTasks, SavedVideoSettings)
{
	resetProperties("video.input.format=dvi\n");
	CommObj *admin = startTask<Quick<AdminAppTask>>();
	struct Case {
		unsigned short format;
		const char *saved;
	} cases[] = {
		{ 9, "hdmi" },
		{ 1, "svideo" },
		{ 7, "wxga" },
		/* Codes that name no input keep the last saved one. */
		{ 10, "wxga" },
		{ 0, "wxga" },
		{ 65535, "wxga" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.format);
		auto *save = new SaveVideoFormatReqMsg(client->GetTaskId(), admin->GetTaskId());
		save->SetFormat(c.format);
		post(save);
		adminControl(admin, 2);
		EXPECT_EQ(properties(), std::string("video.input.format=") + c.saved + "\n");
	}

	// Qualifier 1 is saved as 'p', while 0 and 2 are saved as 'i'. Numbers are written in full
	// decimal with no bound, as 65535x65535p@65535 shows. The wxga line saved by the loop above
	// stays ahead of the resolution line.
	struct ResolutionCase {
		unsigned short h, v, q, hz;
		const char *saved;
	} resolutions[] = {
		{ 1920, 1080, 2, 30, "1920x1080i@30" },
		{ 1920, 1080, 0, 30, "1920x1080i@30" },
		{ 1280, 720, 1, 60, "1280x720p@60" },
		{ 65535, 65535, 1, 65535, "65535x65535p@65535" },
	};
	for (const ResolutionCase &c : resolutions) {
		SCOPED_TRACE(c.saved);
		auto *save = new SaveVideoResolutionReqMsg(client->GetTaskId(), admin->GetTaskId());
		save->SetHorizontal(c.h);
		save->SetVertical(c.v);
		save->SetQualifier(c.q);
		save->SetHertz(c.hz);
		post(save);
		adminControl(admin, 2);
		EXPECT_EQ(properties(),
			  std::string("video.input.format=wxga\nvideo.input.resolution=") +
				  c.saved + "\n");
	}
}

// Component 255 is sent with every switch. Each posted request is followed by an admin control so
// the switch has taken effect before IsEnabled is read.
TEST_F(CtrlTasks, LoggingSwitch)
{
	CommObj *admin = startTask<Quick<AdminAppTask>>();
	auto logging = [&](unsigned short onoff) {
		auto *request = new SetLoggingModeReqMsg(client->GetTaskId(), admin->GetTaskId());
		request->SetOnOff(onoff);
		request->SetComponent(255);
		post(request);
		adminControl(admin, 2);
	};
	logging(0);
	EXPECT_FALSE(zol::log.IsEnabled());
	logging(1);
	EXPECT_TRUE(zol::log.IsEnabled());
	logging(0);
	/* The request that switched it off still has its own line, then nothing. */
	std::vector<std::string> lines = logLines();
	ASSERT_FALSE(lines.empty());
	EXPECT_EQ(lines.back(), "adminapptask-got-a-setloggingmodereqmsg");
	// The test ends with logging off. It is switched back on here because later tests in the same
	// process check log lines.
	zol::log << zol::enable;
}

// The cases run in sequence and depend on each other, because the task remembers the type last
// started. Every control writes gpio26 exactly once. Each start first runs the stop script; types
// 1 to 3 light the LED, and types 0 and 4 run stop twice and leave it dark. A stop reports the
// type that was streaming, or 0 if none, and its datagrams follow the requested type: 3 gives 20
// and 21, 1 gives 20, and 2 gives 21.
TEST_F(CtrlTasks, StreamStartAndStop)
{
	startTask<Quick<LedPhalTask>>();
	CommObj *stream = startTask<Quick<StreamAppTask>>();
	const std::string stop = "[/mnt/zol/sys/bin/stop-gstreamer]";
	const std::string target = " [169.254.11.12] [5700]";
	struct Case {
		unsigned short control;
		unsigned short type;
		unsigned short status;
		const char *led;
		std::vector<std::string> commands;
		std::vector<std::vector<int>> datagrams;
	} cases[] = {
		{ 1,
		  3,
		  0,
		  "1\\n",
		  { stop, "[/mnt/zol/sys/bin/start-gstreamer]" + target },
		  { words(11), words(12) } },
		/* Starting while streaming replaces the scripts. */
		{ 1,
		  2,
		  0,
		  "1\\n",
		  { stop, "[/mnt/zol/sys/bin/start-gstreamer-video]" + target },
		  { words(12) } },
		{ 2, 3, 2, "0\\n", { stop }, { words(20), words(21) } },
		{ 2, 3, 0, "0\\n", { stop }, { words(20), words(21) } },
		{ 1,
		  1,
		  0,
		  "1\\n",
		  { stop, "[/mnt/zol/sys/bin/start-gstreamer-audio]" + target },
		  { words(11) } },
		/* Type 0 (a restart without knowing the streams) lights nothing. */
		{ 1, 0, 0, "0\\n", { stop, stop }, {} },
		{ 1, 4, 0, "0\\n", { stop, stop }, {} },
		/* The type that was started is still the one reported. */
		{ 2, 1, 1, "0\\n", { stop }, { words(20) } },
		{ 2, 2, 0, "0\\n", { stop }, { words(21) } },
		{ 3, 3, 0, "0\\n", {}, {} },
	};
	// The board, runner and sink are all cleared per case, so each expectation covers only this
	// control.
	for (const Case &c : cases) {
		SCOPED_TRACE(std::to_string(c.control) + "/" + std::to_string(c.type));
		board.clear();
		runner.clear();
		EXPECT_EQ(streamControl(stream, c.control, c.type), c.status);
		EXPECT_EQ(writesOf(board), (Writes{ { "/sys/class/gpio/gpio26/value", c.led } }));
		EXPECT_EQ(runner.commands(), c.commands);
		EXPECT_EQ(sink->take(), c.datagrams);
	}
}

// ValidTarget is checked directly. The port must be plain decimal 0 to 65535; a sign, letters,
// trailing text, an empty string or zero padding are refused even when the value would fit. The
// host must be non-empty and contain no spaces or shell characters. A 47-character host passes and
// a 48-character one fails.
TEST_F(CtrlTasks, StreamTargetValidation)
{
	struct Case {
		const char *ip;
		const char *port;
		bool valid;
		int value;
	} cases[] = {
		{ "10.0.0.5", "6000", true, 6000 },
		{ "fe80::1", "0", true, 0 },
		{ "stream-host.example", "65535", true, 65535 },
		{ "10.0.0.5", "65536", false, 0 },
		{ "10.0.0.5", "-1", false, 0 },
		{ "10.0.0.5", "57a", false, 0 },
		{ "10.0.0.5", "", false, 0 },
		{ "10.0.0.5", "000000006000", false, 0 },
		{ "", "5700", false, 0 },
		{ "1.2.3.4; reboot", "5700", false, 0 },
		{ "$(reboot)", "5700", false, 0 },
		{ "1.2.3.4 5", "5700", false, 0 },
		{ "10.0.0.5", "5700; reboot", false, 0 },
		{ "a23456789012345678901234567890123456789012345678", "5700", false, 0 },
		{ "a2345678901234567890123456789012345678901234567", "5700", true, 5700 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(c.ip) + " " + c.port);
		// Starting at -1 means a valid case that did not store the port shows up as a mismatch.
		int port = -1;
		EXPECT_EQ(StreamAppTask::ValidTarget(c.ip, c.port, &port), c.valid);
		if (c.valid) {
			EXPECT_EQ(port, c.value);
		}
	}
}

TEST_F(CtrlTasks, StreamTargetFromTheEnvironment)
{
	struct Case {
		const char *ip;
		const char *port;
		const char *usedIp;
		int usedPort;
	} cases[] = {
		{ "10.0.0.5", nullptr, "169.254.11.12", 5700 },
		{ nullptr, "6000", "169.254.11.12", 5700 },
		{ "10.0.0.5;reboot", "6000", "169.254.11.12", 5700 },
		{ "10.0.0.5", "6000", "10.0.0.5", 6000 },
		/* Back to the defaults for whatever runs next in this process. */
		{ "169.254.11.12", "5700", "169.254.11.12", 5700 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(c.ip ? c.ip : "-") + " " + (c.port ? c.port : "-"));
		if (c.ip)
			setenv("STREAM_IP", c.ip, 1);
		else
			unsetenv("STREAM_IP");
		if (c.port)
			setenv("STREAM_PORT", c.port, 1);
		else
			unsetenv("STREAM_PORT");
		new StreamAppTask();
		EXPECT_STREQ(StreamAppTask::DefaultIp(), c.usedIp);
		EXPECT_EQ(StreamAppTask::DefaultPort(), c.usedPort);
	}
	// Both variables are cleared so tasks constructed by later tests do not pick them up.
	unsetenv("STREAM_IP");
	unsetenv("STREAM_PORT");
	EXPECT_TRUE(logHas("StreamAppTask created; using ip: 10.0.0.5, and port: 6000"));
	EXPECT_TRUE(logHas("StreamAppTask: STREAM_IP or STREAM_PORT is not a valid destination; "
			   "keeping the defaults"));
}

// The IPv6 host and port 0 reach the start script unchanged, each as its own bracketed word.
TEST_F(CtrlTasks, StreamScriptsGetTheTargetAsOneWordEach)
{
	setenv("STREAM_IP", "fe80::1", 1);
	setenv("STREAM_PORT", "0", 1);
	startTask<Quick<LedPhalTask>>();
	CommObj *stream = startTask<Quick<StreamAppTask>>();
	// The variables can be unset right after start-up because the target was taken when the task
	// was constructed.
	unsetenv("STREAM_IP");
	unsetenv("STREAM_PORT");
	runner.clear();
	streamControl(stream, 1, 1);
	EXPECT_EQ(runner.commands(),
		  (std::vector<std::string>{
			  "[/mnt/zol/sys/bin/stop-gstreamer]",
			  "[/mnt/zol/sys/bin/start-gstreamer-audio] [fe80::1] [0]" }));
	// A throwaway StreamAppTask built with the usual values puts the process-wide defaults back
	// for later tests.
	setenv("STREAM_IP", "169.254.11.12", 1);
	setenv("STREAM_PORT", "5700", 1);
	new StreamAppTask();
	unsetenv("STREAM_IP");
	unsetenv("STREAM_PORT");
}

// A snapshot request sent to the admin task is logged as not meant for it and dropped, with no
// datagram. The admin control after it still gets its reply, so the task keeps serving its queue.
TEST_F(CtrlTasks, MisdirectedRequestIsDropped)
{
	CommObj *admin = startTask<Quick<AdminAppTask>>();
	auto *snapshot = new TakeSnapshotReqMsg(client->GetTaskId(), admin->GetTaskId());
	snapshot->SetSlot(3);
	post(snapshot);
	adminControl(admin, 2);
	EXPECT_TRUE(logHas("TakeSnapshotReqMsg::InvokeHandler() - not a request for "
			   "tAdminAppTask, dropped"));
	EXPECT_TRUE(sink->take().empty());
}

// The first take() discards whatever the video task emitted while starting. The video task then
// answers a source change as its own reply and emits the same words(105, 2) as the audio task.
TEST_F(CtrlTasks, AudioSourceOnTheVideoTask)
{
	CommObj *video = startTask<Quick<VideoPhalTask>>("vga", 1024, 768, 1, 60);
	sink->take();
	std::unique_ptr<MsgObj> reply =
		ask(new SetAudioSourceReqMsg(client->GetTaskId(), video->GetTaskId(), 2));
	auto *resp = dynamic_cast<SetAudioSourceRespMsg *>(reply.get());
	ASSERT_NE(resp, nullptr);
	EXPECT_EQ(resp->GetSrcTid(), video->GetTaskId());
	EXPECT_EQ(sink->take(), std::vector<std::vector<int>>{ words(105, 2) });
}

// The admin task answers GetVideoFormat and SetLeds requests as itself. "svga" read from the
// receiver gives code 5, the same code the video task reports for that text.
TEST_F(CtrlTasks, HandlersOfAnyTask)
{
	CommObj *admin = startTask<Quick<AdminAppTask>>();
	board.setContent("/sys/bus/i2c/devices/2-0020/format", "svga\n");
	std::unique_ptr<MsgObj> reply =
		ask(new GetVideoFormatReqMsg(client->GetTaskId(), admin->GetTaskId()));
	auto *format = dynamic_cast<GetVideoFormatRespMsg *>(reply.get());
	ASSERT_NE(format, nullptr);
	EXPECT_EQ(format->GetFormat(), 5);
	EXPECT_EQ(format->GetSrcTid(), admin->GetTaskId());

	reply = ask(new SetLedsReqMsg(client->GetTaskId(), admin->GetTaskId(), 0x02, 2));
	auto *leds = dynamic_cast<SetLedsRespMsg *>(reply.get());
	ASSERT_NE(leds, nullptr);
	EXPECT_EQ(leds->GetSrcTid(), admin->GetTaskId());
}

// Responses delivered to the admin task are logged as TBD rather than answered. The admin control
// afterwards makes sure both were handled before the log is checked.
TEST_F(CtrlTasks, MisdirectedResponseIsLogged)
{
	CommObj *admin = startTask<Quick<AdminAppTask>>();
	post(new StreamControlRespMsg(client->GetTaskId(), admin->GetTaskId(), 2));
	post(new AdminControlRespMsg(client->GetTaskId(), admin->GetTaskId()));
	adminControl(admin, 2);
	EXPECT_TRUE(logHas("StreamControlRespMsg::InvokeHandler() - TBD"));
	EXPECT_TRUE(logHas("AdminControlRespMsg::InvokeHandler() - TBD"));
}

} /* namespace */
