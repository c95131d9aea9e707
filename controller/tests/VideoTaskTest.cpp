/* The video task's requests, against the real tasks it talks to. */
#include <unistd.h>

#include <gtest/gtest.h>

#include "AdminAppTask.h"
#include "AdminControlReqMsg.h"
#include "AudioPhalTask.h"
#include "CNqProperty.h"
#include "ControllerTestEnv.h"
#include "GetVideoFormatReqMsg.h"
#include "GetVideoFormatRespMsg.h"
#include "GetVideoResolutionReqMsg.h"
#include "GetVideoResolutionRespMsg.h"
#include "LedPhalTask.h"
#include "SetVideoFormatAndResolutionReqMsg.h"
#include "SetVideoFormatAndResolutionRespMsg.h"
#include "SetVideoModeReqMsg.h"
#include "SetVideoModeRespMsg.h"
#include "SetVideoResolutionReqMsg.h"
#include "SetVideoResolutionRespMsg.h"
#include "StreamAppTask.h"
#include "StreamControlReqMsg.h"
#include "StreamControlRespMsg.h"
#include "TakeSnapshotReqMsg.h"
#include "TakeSnapshotRespMsg.h"
#include "VideoPhalTask.h"

namespace
{

// These are the receiver and display files whose writes the cases compare. kStreamLed is the LED
// value that cases set to "1\n" before a change that must stop running streams.
const char kFormat[] = "/sys/bus/i2c/devices/2-0020/format";
const char kEdid[] = "/sys/bus/i2c/devices/2-0020/edid";
const char kEnabled[] = "/sys/devices/platform/vpss/display0/enabled";
const char kDisplayMode[] = "/sys/devices/platform/vpss/display0/mode";
const char kStreamLed[] = "/sys/class/gpio/gpio26/value";

using Writes = std::vector<std::pair<std::string, std::string>>;

/* A task that is not the one a request names: it handles nothing of it. */
class Impostor : public CommObj
{
public:
	// It forwards only the name and adds no handlers, so a request it receives falls to the
	// message's default handler, which logs the request and drops it.
	explicit Impostor(const char *name) : CommObj(name) {}
};

class CtrlVideoTask : public ControllerTest
{
protected:
	/* The tasks the video task talks to, and the video task on `format`. */
	void startTasks(const char *format, int width, int height, int qualifier, int rate,
			bool withStream = true)
	{
		// A format of "keep" marks the file as not yet saved: if saved() still returns "keep"
		// after a change, the video task saved no format. The video task is started last, after
		// the tasks it sends to, and forget() discards what start-up produced.
		root->writeFile("/properties.txt", "video.input.format=keep\n");
		CNqProperty::getInstance("/properties.txt")->load();
		admin = startTask<Quick<AdminAppTask>>();
		startTask<Quick<AudioPhalTask>>();
		startTask<Quick<LedPhalTask>>();
		if (withStream)
			stream = startTask<Quick<StreamAppTask>>();
		video = startTask<Quick<VideoPhalTask>>(format, width, height, qualifier, rate);
		forget();
	}

	void forget()
	{
		board.clear();
		runner.clear();
		sink->take();
	}

	/* Returns once the admin task has handled everything sent to it before. */
	void settleAdmin()
	{
		// Control 2 leaves the configuration unchanged, but it does run "echo stopapp". A test
		// that calls this function therefore adds that command to the runner.
		AdminControlReqMsg *barrier =
			new AdminControlReqMsg(client->GetTaskId(), admin->GetTaskId());
		barrier->SetControl(2);
		ask(barrier);
	}

	/* Returns once the video task has finished what it was doing. */
	void settleVideo()
	{
		// Any reply from the video task means every message queued to it earlier has been handled.
		ask(new GetVideoResolutionReqMsg(client->GetTaskId(), video->GetTaskId()));
	}

	/* Waits (at most a few seconds) until the stream log has `line`. */
	bool awaitLog(const std::string &line)
	{
		// Polls every 10 ms, 600 times, which is about 6 seconds in all.
		for (int i = 0; i < 600; i++) {
			if (logHas(line))
				return true;
			usleep(10000);
		}
		return false;
	}

	// The admin task writes the properties that follow from the video task's changes, so it is
	// settled before the file is read. An absent key gives "". On a last line with no newline, end
	// is npos and substr takes the rest of the file.
	std::string saved(const char *key)
	{
		settleAdmin();
		std::string file = root->readFile("/properties.txt");
		std::string prefix = std::string(key) + "=";
		size_t at = file.find(prefix);
		if (at == std::string::npos)
			return "";
		size_t end = file.find('\n', at);
		return file.substr(at + prefix.size(), end - at - prefix.size());
	}

	// gpio writes are left out so cases compare only receiver and display writes, not the LED
	// writes of the tasks started alongside.
	Writes writes()
	{
		Writes all;
		for (const RecordingBoard::Write &w : board.writes()) {
			if (w.path.find("/gpio") == std::string::npos)
				all.emplace_back(w.path, visible(w.bytes));
		}
		return all;
	}

	unsigned short setMode(unsigned short mode)
	{
		std::unique_ptr<MsgObj> reply =
			ask(new SetVideoModeReqMsg(client->GetTaskId(), video->GetTaskId(), mode));
		SetVideoModeRespMsg *resp = dynamic_cast<SetVideoModeRespMsg *>(reply.get());
		return resp ? resp->GetStatus() : 0xeeee;
	}

	unsigned short setFormatAndResolution(unsigned short format, unsigned short h,
					      unsigned short v, unsigned short q, unsigned short hz)
	{
		auto *request = new SetVideoFormatAndResolutionReqMsg(client->GetTaskId(),
								      video->GetTaskId());
		request->SetFormat(format);
		request->SetHorizontal(h);
		request->SetVertical(v);
		request->SetQualifier(q);
		request->SetHertz(hz);
		std::unique_ptr<MsgObj> reply = ask(request);
		auto *resp = dynamic_cast<SetVideoFormatAndResolutionRespMsg *>(reply.get());
		return resp ? resp->GetStatus() : 0xeeee;
	}

	CommObj *admin = nullptr;
	CommObj *stream = nullptr;
	VideoPhalTask *video = nullptr;
};

// Each case starts a fresh set of tasks on the given input. The datagrams always begin with 102
// and end with 101 for the running resolution. In between, 105 carries 2 for vga and svideo and 1
// for hdmi, and dvi sends none.
TEST_F(CtrlVideoTask, InputTypeChanges)
{
	struct Case {
		const char *from;
		unsigned short mode;
		const char *written;
		std::vector<std::vector<int>> datagrams;
		const char *saved;
	} cases[] = {
		{ "hdmi",
		  4,
		  "vga\\0",
		  { words(102), words(105, 2), words(101, 1280, 720, 0, 30) },
		  "vga" },
		{ "vga", 8, "dvi\\0", { words(102), words(101, 1280, 720, 0, 30) }, "dvi" },
		{ "dvi",
		  9,
		  "hdmi\\0",
		  { words(102), words(105, 1), words(101, 1280, 720, 0, 30) },
		  "hdmi" },
		{ "hdmi",
		  1,
		  "svideo\\0",
		  { words(102), words(105, 2), words(101, 1280, 720, 0, 30) },
		  "svideo" },
		/* An invalid code writes nothing and is not saved for the next start. */
		{ "hdmi", 10, nullptr, { words(102), words(101, 1280, 720, 0, 30) }, "keep" },
		{ "vga", 0, nullptr, { words(102), words(101, 1280, 720, 0, 30) }, "keep" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(c.from) + " to " + std::to_string(c.mode));
		startTasks(c.from, 1280, 720, 1, 30);
		EXPECT_EQ(setMode(c.mode), 0);
		Writes expected;
		if (c.written)
			expected.emplace_back(kFormat, c.written);
		EXPECT_EQ(writes(), expected);
		EXPECT_EQ(sink->take(), c.datagrams);
		EXPECT_EQ(saved("video.input.format"), c.saved);
		// StopAll also stops the fixture's client, so a new ClientTask is created before the next
		// case's startTasks.
		CommObj::StopAll();
		client = new ClientTask();
	}
}

// With the format file missing, the task answers 0xFFFF, sends no datagram and logs the failed
// open. It still saves vga, while InputName keeps the old hdmi.
TEST_F(CtrlVideoTask, InputTypeChangeWithoutReceiver)
{
	startTasks("hdmi", 1280, 720, 1, 30);
	board.setMissing(kFormat);
	EXPECT_EQ(setMode(4), 0xFFFF);
	EXPECT_TRUE(sink->take().empty());
	EXPECT_TRUE(logHas("error during open() call on: /sys/bus/i2c/devices/2-0020/format"));
	/* The requested type is saved all the same. */
	EXPECT_EQ(saved("video.input.format"), "vga");
	EXPECT_EQ(video->InputName(), "hdmi");
}

// The input type is written to the format file before anything else. The receiver mode goes to the
// same file, then the EDID, and display0 is disabled, given its mode and enabled again.
TEST_F(CtrlVideoTask, FormatAndResolutionCrossingHdmiAnd720Lines)
{
	startTasks("vga", 1280, 720, 1, 30);
	EXPECT_EQ(setFormatAndResolution(9, 1920, 1080, 1, 30), 0);
	EXPECT_EQ(writes(), (Writes{
				    { kFormat, "hdmi\\0" },
				    { kFormat, "digital-1920x1080p@60" },
				    { kEdid, "1920x1080p@60" },
				    { kEnabled, "0" },
				    { kDisplayMode, "1080p-60" },
				    { kEnabled, "1" },
			    }));
	EXPECT_EQ(board.writeOpens().front(), kFormat);
	EXPECT_EQ(sink->take(), (std::vector<std::vector<int>>{
					words(102),
					words(105, 1),
					words(30, 1920, 1080, 16666, 0, 1),
					words(101, 1920, 1080, 0, 30),
				}));
	EXPECT_EQ(saved("video.input.format"), "hdmi");
	EXPECT_EQ(saved("video.input.resolution"), "1920x1080p@30");
}

// In these cases display0 is rewritten only when the line count goes between 720 and a larger one.
// Other changes write the format and, where one exists, the receiver mode or EDID. Composite is
// written as "i-composite".
TEST_F(CtrlVideoTask, FormatAndResolutionCases)
{
	struct Case {
		const char *name;
		const char *from;
		int height;
		unsigned short format, h, v, q, hz;
		Writes writes;
		std::vector<std::vector<int>> datagrams;
	} cases[] = {
		{ "component 576 lines, no display change",
		  "hdmi",
		  720,
		  3,
		  720,
		  576,
		  2,
		  25,
		  { { kFormat, "component\\0" }, { kFormat, "comp-720x576i@50" } },
		  { words(102), words(105, 2), words(30, 720, 576, 16666, 1, 1),
		    words(101, 720, 576, 1, 25) } },
		{ "interlaced hdmi has no receiver mode and no EDID",
		  "hdmi",
		  1080,
		  9,
		  1920,
		  1080,
		  2,
		  30,
		  { { kFormat, "hdmi\\0" } },
		  { words(102), words(30, 1920, 1080, 16666, 1, 1),
		    words(101, 1920, 1080, 1, 30) } },
		{ "composite above 480 lines",
		  "composite",
		  480,
		  2,
		  720,
		  576,
		  2,
		  25,
		  { { kFormat, "i-composite\\0" } },
		  { words(102), words(30, 720, 576, 16666, 1, 1), words(101, 720, 576, 1, 25) } },
		{ "back to 720 lines",
		  "hdmi",
		  1080,
		  9,
		  1280,
		  720,
		  1,
		  60,
		  { { kFormat, "hdmi\\0" },
		    { kFormat, "digital-1280x720p@60" },
		    { kEdid, "1280x720p@60" },
		    { kEnabled, "0" },
		    { kDisplayMode, "720p-60" },
		    { kEnabled, "1" } },
		  { words(102), words(30, 1280, 720, 16666, 0, 1), words(101, 1280, 720, 0, 60) } },
		{ "xga stays above 720 lines",
		  "xga",
		  1080,
		  6,
		  1024,
		  768,
		  1,
		  60,
		  { { kFormat, "xga\\0" }, { kEdid, "1024x768p@60" } },
		  { words(102), words(30, 1024, 768, 16666, 0, 1), words(101, 1024, 768, 0, 60) } },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		startTasks(c.from, 1920, c.height, 1, 30);
		EXPECT_EQ(setFormatAndResolution(c.format, c.h, c.v, c.q, c.hz), 0);
		EXPECT_EQ(writes(), c.writes);
		EXPECT_EQ(sink->take(), c.datagrams);
		CommObj::StopAll();
		client = new ClientTask();
	}
}

// A resolution-only request writes no input type and sends no 105. The saved format remains
// "keep".
TEST_F(CtrlVideoTask, ResolutionChangeKeepsTheInputType)
{
	startTasks("hdmi", 1280, 720, 1, 30);
	auto *request = new SetVideoResolutionReqMsg(client->GetTaskId(), video->GetTaskId());
	request->SetHorizontal(1920);
	request->SetVertical(1080);
	request->SetQualifier(1);
	request->SetHertz(30);
	std::unique_ptr<MsgObj> reply = ask(request);
	auto *resp = dynamic_cast<SetVideoResolutionRespMsg *>(reply.get());
	ASSERT_NE(resp, nullptr);
	EXPECT_EQ(resp->GetStatus(), 0);
	EXPECT_EQ(writes(), (Writes{
				    { kFormat, "digital-1920x1080p@60" },
				    { kEdid, "1920x1080p@60" },
				    { kEnabled, "0" },
				    { kDisplayMode, "1080p-60" },
				    { kEnabled, "1" },
			    }));
	EXPECT_EQ(sink->take(), (std::vector<std::vector<int>>{
					words(102),
					words(30, 1920, 1080, 16666, 0, 1),
					words(101, 1920, 1080, 0, 30),
				}));
	EXPECT_EQ(saved("video.input.resolution"), "1920x1080p@30");
	EXPECT_EQ(saved("video.input.format"), "keep");
}

// The streams are stopped before the change, and afterwards the start script of the same type 2
// runs again. That start runs the stop script once more, so it appears twice. settleVideo waits so
// the restart's datagram is in the sink before it is read.
TEST_F(CtrlVideoTask, ChangeWhileStreamingRestartsTheSameStreams)
{
	startTasks("hdmi", 1280, 720, 1, 30);
	auto *start = new StreamControlReqMsg(client->GetTaskId(), stream->GetTaskId());
	start->SetControl(1);
	start->SetType(2);
	ask(start);
	forget();
	board.setContent(kStreamLed, "1\n");

	EXPECT_EQ(setFormatAndResolution(9, 1280, 720, 1, 30), 0);
	settleVideo();
	EXPECT_EQ(sink->take(), (std::vector<std::vector<int>>{
					words(20),
					words(21),
					words(102),
					words(30, 1280, 720, 16666, 0, 1),
					words(101, 1280, 720, 0, 30),
					words(12),
				}));
	EXPECT_EQ(runner.commands(),
		  (std::vector<std::string>{
			  "[/mnt/zol/sys/bin/stop-gstreamer]",
			  "[/mnt/zol/sys/bin/stop-gstreamer]",
			  "[/mnt/zol/sys/bin/start-gstreamer-video] [169.254.11.12] [5700]",
		  }));
}

/*
 * The one wait of a lost reply in this group: the stream task named by the
 * video task is not a stream task, drops the request, and the video task's
 * stop times out.  Without the reply no stream is restarted.
 */
TEST_F(CtrlVideoTask, NoRestartAfterALostStopReply)
{
	// No stream task is started here; the impostor takes its name.
	startTasks("hdmi", 1280, 720, 1, 30, false);
	CommObj *impostor = new Impostor("tStreamAppTask");
	impostor->go(50, 64000);
	board.setContent(kStreamLed, "1\n");

	/* The change outlasts a requester's own 3 seconds: it is sent without waiting. */
	auto *request =
		new SetVideoFormatAndResolutionReqMsg(client->GetTaskId(), video->GetTaskId());
	request->SetFormat(9);
	request->SetHorizontal(1280);
	request->SetVertical(720);
	request->SetQualifier(1);
	request->SetHertz(30);
	post(request);
	ASSERT_TRUE(awaitLog("videophaltask: no stream type to restart"));
	EXPECT_TRUE(logHas("StreamControlReqMsg::InvokeHandler() - not a request for "
			   "tStreamAppTask, dropped"));
	/* Only the stop reached the impostor's queue: nothing was restarted. */
	int streamRequests = 0;
	// The handler's log lines are counted. Exactly one means the stop was the only stream request
	// sent.
	for (const std::string &line : logLines()) {
		if (line.find("StreamControlReqMsg::InvokeHandler()") == 0)
			streamRequests++;
	}
	EXPECT_EQ(streamRequests, 1);
}

// Starting at 0x0 makes the snapshot wait the minimum 32000 µs. The reply carries status 0 with
// the video task as source, and the single datagram is words(13, slot).
TEST_F(CtrlVideoTask, Snapshot)
{
	startTasks("hdmi", 0, 0, 1, 30);
	root->writeFile("/mnt/zol/snapshots/slot3.jpg", "\xff\xd8");
	auto *request = new TakeSnapshotReqMsg(client->GetTaskId(), video->GetTaskId());
	request->SetSlot(3);
	request->SetScale(4);
	std::unique_ptr<MsgObj> reply = ask(request);
	auto *resp = dynamic_cast<TakeSnapshotRespMsg *>(reply.get());
	ASSERT_NE(resp, nullptr);
	EXPECT_EQ(resp->GetStatus(), 0);
	EXPECT_EQ(resp->GetSrcTid(), video->GetTaskId());
	EXPECT_EQ(sink->take(), std::vector<std::vector<int>>{ words(13, 3) });

	/* A slot the daemon did not write still answers 0. */
	request = new TakeSnapshotReqMsg(client->GetTaskId(), video->GetTaskId());
	request->SetSlot(9);
	reply = ask(request);
	resp = dynamic_cast<TakeSnapshotRespMsg *>(reply.get());
	ASSERT_NE(resp, nullptr);
	EXPECT_EQ(resp->GetStatus(), 0);
}

// The register text is read as hex and kept to 16 bits. For example, "12345678" is 0x12345678,
// whose low half is 0x5678. Text that cannot be read gives 0, and a missing register gives 255.
// The other fields always echo the start-up resolution.
TEST_F(CtrlVideoTask, Resolution)
{
	startTasks("hdmi", 1920, 1080, 0, 30);
	const char reg[] = "/sys/bus/i2c/devices/2-0028/sdp_reg52";
	struct Case {
		const char *text;
		unsigned short sdp;
	} cases[] = {
		{ "0x1234\n", 0x1234 }, { "7", 7 }, { "12345678", 0x5678 }, { "zz", 0 },
		{ nullptr, 255 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text ? c.text : "missing");
		if (c.text)
			board.setContent(reg, c.text);
		else
			board.setMissing(reg);
		std::unique_ptr<MsgObj> reply =
			ask(new GetVideoResolutionReqMsg(client->GetTaskId(), video->GetTaskId()));
		auto *resp = dynamic_cast<GetVideoResolutionRespMsg *>(reply.get());
		ASSERT_NE(resp, nullptr);
		EXPECT_EQ(resp->GetStatus(), 0);
		EXPECT_EQ(resp->GetHorizontal(), 1920);
		EXPECT_EQ(resp->GetVertical(), 1080);
		EXPECT_EQ(resp->GetQualifier(), 0);
		EXPECT_EQ(resp->GetHertz(), 30);
		EXPECT_EQ(resp->GetSdpStd(), c.sdp);
	}
}

// A trailing newline is ignored. Receiver-mode text, unknown names and a missing file all report
// code 0 while the status stays 0.
TEST_F(CtrlVideoTask, InputTypeFromTheReceiver)
{
	startTasks("hdmi", 1280, 720, 1, 30);
	struct Case {
		const char *text;
		unsigned short code;
	} cases[] = {
		{ "hdmi\n", 9 },      { "svga", 5 },	   { "component", 3 },
		{ "i-composite", 2 }, { "i-svideo\n", 1 }, { "digital-1280x720p@60", 0 },
		{ "tbd", 0 },	      { nullptr, 0 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text ? c.text : "missing");
		if (c.text)
			board.setContent(kFormat, c.text);
		else
			board.setMissing(kFormat);
		std::unique_ptr<MsgObj> reply =
			ask(new GetVideoFormatReqMsg(client->GetTaskId(), video->GetTaskId()));
		auto *resp = dynamic_cast<GetVideoFormatRespMsg *>(reply.get());
		ASSERT_NE(resp, nullptr);
		EXPECT_EQ(resp->GetStatus(), 0);
		EXPECT_EQ(resp->GetFormat(), c.code);
	}
}

} /* namespace */
