/*
 * Drives the video input: the constructor sets the local display mode, writes the receiver's input
 * name and mode and the EDID, starts the media daemon and initialises the capture control. The run
 * method waits, shows the task table and starts the cable check before entering the receive loop.
 * The set handlers share one sequence: stop streaming if it runs, stop the video component,
 * rewrite the receiver format attribute, switch the audio source when crossing HDMI, reapply
 * display and capture, have the admin task save the settings, reply, then restart streaming. name_
 * and res_ hold the current input and resolution; the handlers update them and the getters,
 * snapshot wait and daemon options read them.
 */
#include "VideoPhalTask.h"

#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <new>

#include "BoardFiles.h"
#include "CableCheck.h"
#include "CommandRunner.h"
#include "GetVideoFormatReqMsg.h"
#include "GetVideoFormatRespMsg.h"
#include "GetVideoResolutionReqMsg.h"
#include "GetVideoResolutionRespMsg.h"
#include "OpenMaxApiControl.h"
#include "SaveVideoFormatReqMsg.h"
#include "SaveVideoResolutionReqMsg.h"
#include "SetAudioSourceReqMsg.h"
#include "SetVideoFormatAndResolutionReqMsg.h"
#include "SetVideoFormatAndResolutionRespMsg.h"
#include "SetVideoModeReqMsg.h"
#include "SetVideoModeRespMsg.h"
#include "SetVideoResolutionReqMsg.h"
#include "SetVideoResolutionRespMsg.h"
#include "StreamControlReqMsg.h"
#include "StreamControlRespMsg.h"
#include "TakeSnapshotReqMsg.h"
#include "TakeSnapshotRespMsg.h"
#include "TaskReply.h"
#include "nqPath.h"
#include "nqThread.h"
#include "zollog.h"

namespace
{

const char kFormatAttr[] = "/sys/bus/i2c/devices/2-0020/format";
const char kEdidAttr[] = "/sys/bus/i2c/devices/2-0020/edid";
const char kInputPortAttr[] = "/sys/bus/i2c/devices/2-0020/io_reg19";
const char kStandardAttr[] = "/sys/bus/i2c/devices/2-0028/sdp_reg52";
const char kDisplayEnabled[] = "/sys/devices/platform/vpss/display0/enabled";
const char kDisplayMode[] = "/sys/devices/platform/vpss/display0/mode";
const char kStreamLed[] = "/sys/class/gpio/gpio26/value";
const char kMediaDaemon[] = "/mnt/zol/sys/bin/avpiped.xv5T";

/* Microseconds per frame that the daemon's capture is configured with. */
const unsigned short kFrameInterval = 16666;

// Progressive graphics modes that get an EDID. These are compared against the mode text with its
// "@rate" part removed.
const char *const kEdidModes[] = {
	"640x480p", "800x600p", "1024x768p", "1280x720p", "1280x768p", "1920x1080p",
};

// nanosleep writes the remaining time back into ts, so after an interruption by a signal the loop
// sleeps only the rest. For example, 1670144 us gives 1 s plus 670144000 ns.
void pauseUs(long long us)
{
	timespec ts;
	ts.tv_sec = (time_t)(us / 1000000);
	ts.tv_nsec = (long)(us % 1000000) * 1000;
	while (nanosleep(&ts, &ts) < 0 && errno == EINTR) {
	}
}

/* The name the receiver selects a composite or S-video input above 480 lines by. */
std::string selectedName(const std::string &name, int height)
{
	// For example, "composite" at 576 lines becomes "i-composite", and "hdmi" is never changed.
	if ((name == "composite" || name == "svideo") && height > 480)
		return "i-" + name;
	return name;
}

// The same input types for which receiverMode lists modes. Callers use this to avoid opening the
// format attribute when no mode could be written.
bool hasReceiverModes(const std::string &name)
{
	return name == "hdmi" || name == "dvi" || name == "component";
}

} /* namespace */

VideoPhalTask::VideoPhalTask(const std::string &format, int width, int height, int qualifier,
			     int rate)
    : CommObj("tVideoPhalTask"), name_(format), res_{ width, height, qualifier, rate }
{
	BoardFiles &board = BoardFiles::board();

	// Reads res_, which the initialiser list has already filled. The display is set up before the
	// receiver is programmed.
	SetHdmiOutMode();

	// If the format attribute cannot be opened, no input name is written, but the EDID, daemon and
	// capture setup below still run.
	std::unique_ptr<BoardFile> attr = board.open(kFormatAttr, BoardFile::Write);
	if (attr) {
		std::string text = selectedName(name_, res_.height);
		attr->write(text.data(), text.size());
		attr.reset();
	}

	// For example, {1280, 720, 1, 60} gives "1280x720p@60". The same text selects the receiver
	// mode and the EDID.
	std::string modeText = videoModeText(res_);
	if (hasReceiverModes(name_)) {
		// The mode is written through a second open of the attribute, after the one that carried
		// the input name has been closed.
		attr = board.open(kFormatAttr, BoardFile::Write);
		if (attr)
			writeReceiverMode(*attr, modeText);
		attr.reset();
	}
	if (takesEdid(name_))
		SetEDID(modeText);

	// The daemon is started only here. Later changes steer it through OpenMaxApiControl and never
	// relaunch it.
	startMediaDaemon();
	OpenMaxApiControl::Init();
	zol::log << "VideoPhalTask created" << zol::endl;
}

VideoPhalTask::~VideoPhalTask()
{
	/* The cable check is stopped before the task's members go. */
	cableCheck_.reset();
}

void VideoPhalTask::run()
{
	zol::log << "VideoPhalTask::run" << zol::endl;
	// Delays the cable check and the receive loop after creation.
	nqThreadSuspend(2000);
	ShowTable();
	// A stop requested during the wait skips the cable check. The receive loop is still entered.
	if (!StopRequested()) {
		// On allocation failure cableCheck_ stays null and the task runs without a cable check.
		cableCheck_.reset(new (std::nothrow) CableCheck("tCableCheck"));
		if (cableCheck_)
			cableCheck_->go(50, 32000);
	}
	CommObj::run();
}

void VideoPhalTask::startMediaDaemon()
{
	char options[96];
	// For example, HDMI at 1280x720 progressive 60 gives " -a 1 -w 1280 -h 720 -i 0 -f 60 &".
	// Every input other than HDMI gets "-a 2". The trailing "&" backgrounds the daemon in the
	// shell.
	snprintf(options, sizeof(options), " -a %d -w %d -h %d -i %d -f %d &",
		 name_ == "hdmi" ? 1 : 2, res_.width, res_.height, interlaced() ? 1 : 0, res_.rate);
	// The resolved path is quoted before the options are appended, so a path containing spaces
	// stays one word.
	std::string command = CommandRunner::quote(nqPathResolve(kMediaDaemon)) + options;
	CommandRunner::runner().shell(command);
}

void VideoPhalTask::SetEDID(const std::string &modeText)
{
	// find returns npos when there is no '@', which makes substr keep the whole text. For example,
	// "1280x720p@30" gives "1280x720p", which is written as "1280x720p@60". "720x480i@60" is not
	// listed and writes nothing.
	std::string mode = modeText.substr(0, modeText.find('@'));
	for (const char *edidMode : kEdidModes) {
		if (mode == edidMode) {
			std::string edid = mode + "@60";
			BoardFiles::board().write(kEdidAttr, edid.c_str());
			return;
		}
	}
}

void VideoPhalTask::SetHdmiOutMode()
{
	BoardFiles &board = BoardFiles::board();
	// If the enable switch cannot be opened, nothing changes. Otherwise the display is disabled
	// around the mode write.
	std::unique_ptr<BoardFile> enabled = board.open(kDisplayEnabled, BoardFile::Write);
	if (!enabled)
		return;
	enabled->write("0", 1);

	std::unique_ptr<BoardFile> mode = board.open(kDisplayMode, BoardFile::Write);
	if (mode) {
		// For example, height 720 gives "720p-60" and height 1080 gives "1080p-60".
		const char *choice = res_.height <= 720 ? "720p-60" : "1080p-60";
		/* A line of its own: unended, it would run into the next one. */
		printf("***** about to change HDMI OUT MODE to: %s\n", choice);
		mode->write(choice, strlen(choice));
		// The mode file is closed before the display is enabled again.
		mode.reset();
	}
	// The display is enabled again even when the mode attribute could not be opened.
	enabled->write("1", 1);
}

void VideoPhalTask::VideoInputPort(const std::string &onOff)
{
	char text[8];
	// "on" writes "0x83". Any other text, not just "off", writes "0x03".
	snprintf(text, sizeof(text), "0x%02X", onOff == "on" ? 131 : 3);
	BoardFiles::board().write(kInputPortAttr, text);
}

long long VideoPhalTask::SnapshotWaitUs(int width, int height)
{
	// The frame area is widened to long long first. For example, 1920x1080 gives 2 * (819072 +
	// 16000) = 1670144 us, and 640x480 gives 274688 us.
	long long us = 2 * ((long long)width * height * 395 / 1000 + 16000);
	// A negative size gives a negative product, which is turned into no wait.
	if (us < 0)
		return 0;
	return us < kMaxSnapshotWaitUs ? us : kMaxSnapshotWaitUs;
}

void VideoPhalTask::writeReceiverMode(BoardFile &format, const std::string &modeText)
{
	// If the current input and mode text are not a listed pair, the attribute is left as it is.
	const char *mode = receiverMode(name_, modeText);
	if (mode)
		format.write(mode, strlen(mode));
}

void VideoPhalTask::switchAudioSource(const std::string &previous)
{
	// Only a move across the HDMI boundary sends anything. For example, dvi to component sends
	// nothing, while hdmi to dvi switches to "analog".
	bool wasHdmi = previous == "hdmi";
	bool isHdmi = name_ == "hdmi";
	if (wasHdmi == isHdmi)
		return;

	unsigned short source =
		SetAudioSourceReqMsg::MapString2AudioSource(isHdmi ? "digital" : "analog");
	SetAudioSourceReqMsg *request = new (std::nothrow)
		SetAudioSourceReqMsg(GetTaskId(), TaskName2TaskId("tAudioPhalTask"), source);
	if (!request)
		return;
	request->SetSync();
	// The send is synchronous. The reply it returns is deleted unread, and deleting null does
	// nothing.
	delete request->Send();
}

int VideoPhalTask::stopStreaming()
{
	// The stream LED's GPIO value tells whether streaming runs. If it cannot be read, or does not
	// start with '1', the result is -1 and no stop is sent.
	std::unique_ptr<BoardFile> led = BoardFiles::board().open(kStreamLed, BoardFile::Read);
	if (!led)
		return -1;
	char state[2] = { 0, 0 };
	led->read(state, sizeof(state));
	led.reset();
	if (state[0] != '1')
		return -1;

	StreamControlReqMsg *request = new (std::nothrow)
		StreamControlReqMsg(GetTaskId(), TaskName2TaskId("tStreamAppTask"));
	// Allocation failure returns 0, so restartStreaming logs and does not restart.
	if (!request)
		return 0;
	request->SetControl(2);
	request->SetType(3);
	request->SetSync();
	MsgObj *answer = request->Send();
	// A missing reply, or one of another type, gives 0.
	StreamControlRespMsg *reply = dynamic_cast<StreamControlRespMsg *>(answer);
	int previousType = reply ? reply->GetStatus() : 0;
	delete answer;
	return previousType;
}

void VideoPhalTask::restartStreaming(int previousType)
{
	// -1 means nothing was streaming, so nothing is restarted.
	if (previousType < 0)
		return;
	/* Without the stop's reply nobody knows which streams ran. */
	if (previousType == 0) {
		zol::log << "videophaltask: no stream type to restart" << zol::endl;
		return;
	}
	StreamControlReqMsg *request = new (std::nothrow)
		StreamControlReqMsg(GetTaskId(), TaskName2TaskId("tStreamAppTask"));
	if (!request)
		return;
	// The restart carries the status the stop returned as its type.
	request->SetControl(1);
	request->SetType((unsigned short)previousType);
	request->SetSync();
	delete request->Send();
}

void VideoPhalTask::changeResolution(const std::string &modeText, int previousHeight)
{
	if (takesEdid(name_))
		SetEDID(modeText);
	// The display mode is reset only when the height crosses 720. For example, 720 to 1080 resets
	// it, while 480 to 720 does not.
	if ((previousHeight <= 720) != (res_.height <= 720))
		SetHdmiOutMode();
	// The callers stop the video component before this. The new capture config is applied before
	// the component starts again with the current res_.
	OpenMaxApiControl::ApplyNewConfig((unsigned short)res_.width, (unsigned short)res_.height,
					  kFrameInterval, interlaced(), true);
	OpenMaxApiControl::StartVideoComponent((unsigned short)res_.width,
					       (unsigned short)res_.height, interlaced(),
					       (unsigned short)res_.rate);
}

void VideoPhalTask::saveFormat(unsigned short format)
{
	SaveVideoFormatReqMsg *request = new (std::nothrow)
		SaveVideoFormatReqMsg(GetTaskId(), TaskName2TaskId("tAdminAppTask"));
	if (!request)
		return;
	request->SetFormat(format);
	// Not marked synchronous, unlike the audio switch, so no reply is taken or deleted here.
	request->Send();
}

void VideoPhalTask::saveResolution(unsigned short horizontal, unsigned short vertical,
				   unsigned short qualifier, unsigned short hertz)
{
	SaveVideoResolutionReqMsg *request = new (std::nothrow)
		SaveVideoResolutionReqMsg(GetTaskId(), TaskName2TaskId("tAdminAppTask"));
	if (!request)
		return;
	request->SetHorizontal(horizontal);
	request->SetVertical(vertical);
	request->SetQualifier(qualifier);
	request->SetHertz(hertz);
	request->Send();
}

int VideoPhalTask::Handle(const TakeSnapshotReqMsg &request)
{
	// The status is 0 before the snapshot is taken and is never changed. A null reply still lets
	// the snapshot run, but nothing is answered.
	TakeSnapshotRespMsg *reply =
		new (std::nothrow) TakeSnapshotRespMsg(GetTaskId(), request.GetSrcTid());
	if (reply)
		reply->SetStatus(0);

	unsigned short slot = request.GetSlot();
	OpenMaxApiControl::TakeSnapshot(slot);
	// The wait follows the current res_. For example, 1920x1080 pauses about 1.67 s before the
	// file is checked.
	pauseUs(SnapshotWaitUs(res_.width, res_.height));

	char path[48];
	// For example, slot 3 gives "/mnt/zol/snapshots/slot3.jpg". The path is then resolved.
	snprintf(path, sizeof(path), "/mnt/zol/snapshots/slot%d.jpg", (int)slot);
	// The file is only opened to confirm that it exists. The 'e' flag opens it close-on-exec.
	FILE *jpeg = fopen(nqPathResolve(path).c_str(), "rbe");
	if (!jpeg)
		printf("*** couldn't open FULLSCALE JPEG file *** \n");
	else if (fclose(jpeg) != 0)
		printf("*** fclose() error for FULLSCALE JPEG file *** \n");
	fflush(stdout);

	// The reply is sent whether or not the file opened.
	sendReply(reply, request);
	return 0;
}

int VideoPhalTask::Handle(const GetVideoResolutionReqMsg &request)
{
	zol::log << "videophaltask-got-a-getvideoresolutionreqmsg" << zol::endl;

	// Allocation failure answers nothing.
	GetVideoResolutionRespMsg *reply =
		new (std::nothrow) GetVideoResolutionRespMsg(GetTaskId(), request.GetSrcTid(), 0);
	if (!reply)
		return 0;
	reply->SetHorizontal((unsigned short)res_.width);
	reply->SetVertical((unsigned short)res_.height);
	reply->SetQualifier((unsigned short)res_.qualifier);
	reply->SetHertz((unsigned short)res_.rate);
	// 255 stays if the standard attribute cannot be opened.
	reply->SetSdpStd(255);

	std::unique_ptr<BoardFile> attr = BoardFiles::board().open(kStandardAttr, BoardFile::Read);
	if (attr) {
		char text[12];
		memset(text, 0, sizeof(text));
		// At most 8 bytes go into a zeroed 12-byte buffer, so sscanf always sees a terminated
		// text.
		attr->read(text, 8);
		attr.reset();
		unsigned value;
		// %x accepts an optional "0x". For example, "0x1c" gives 28. Text that is not hex gives 0.
		reply->SetSdpStd(sscanf(text, "%x", &value) == 1 ? (unsigned short)(value & 0xffff)
								 : 0);
	}
	sendReply(reply, request);
	return 0;
}

int VideoPhalTask::Handle(unsigned long taskId, const GetVideoFormatReqMsg &request)
{
	zol::log << "videophaltask-got-a-getvideoformatreqmsg" << zol::endl;

	GetVideoFormatRespMsg *reply =
		new (std::nothrow) GetVideoFormatRespMsg(taskId, request.GetSrcTid(), 0);
	if (!reply)
		return 0;
	// Format 0 is answered when the attribute cannot be opened or names no listed input.
	reply->SetFormat(0);

	std::unique_ptr<BoardFile> attr = BoardFiles::board().open(kFormatAttr, BoardFile::Read);
	if (attr) {
		char text[12];
		memset(text, 0, sizeof(text));
		attr->read(text, 11);
		attr.reset();
		/* "i-composite" and "i-svideo" are those inputs above 480 lines. */
		char *name = strncmp(text, "i-", 2) == 0 ? text + 2 : text;
		// Only the leading letters count. For example, "hdmi\n" gives "hdmi" (code 9), and
		// "i-composite" gives "composite" (code 2).
		size_t letters = 0;
		while (isalpha((unsigned char)name[letters]))
			letters++;
		reply->SetFormat((unsigned short)videoInputCode(std::string(name, letters)));
	}
	sendReply(reply, request);
	return 0;
}

int VideoPhalTask::Handle(const SetVideoModeReqMsg &request)
{
	zol::log << "videophaltask-got-a-setvideomodereqmsg" << zol::endl;

	// The attribute and the reply are both made before the check, so a failed open still answers.
	std::unique_ptr<BoardFile> attr = BoardFiles::board().open(kFormatAttr, BoardFile::Write);
	SetVideoModeRespMsg *reply =
		new (std::nothrow) SetVideoModeRespMsg(GetTaskId(), request.GetSrcTid(), 0);
	std::string previous = name_;

	// The status 0xFFFF leaves name_, the pipeline and the audio source untouched. The reply and
	// the save still follow.
	if (!attr) {
		if (reply)
			reply->SetStatus(0xFFFF);
		zol::log << "error during open() call on: " << kFormatAttr << zol::endl;
	} else {
		OpenMaxApiControl::StopVideoComponent();
		nqThreadSuspend(10);
		// An unknown mode code keeps name_ and writes nothing. The pipeline is still restarted and
		// the code is still saved.
		const char *name = videoInputName(request.GetMode());
		if (name) {
			name_ = name;
			/* The receiver takes the name with its terminating zero. */
			attr->write(name_.c_str(), name_.size() + 1);
		}
		switchAudioSource(previous);
		nqThreadSuspend(10);
		// Restarts with the unchanged res_. This handler neither writes a receiver mode nor
		// changes the EDID.
		OpenMaxApiControl::StartVideoComponent((unsigned short)res_.width,
						       (unsigned short)res_.height, interlaced(),
						       (unsigned short)res_.rate);
		nqThreadSuspend(100);
	}

	attr.reset();
	sendReply(reply, request);
	// The requested code is saved after the reply, even when the open failed.
	saveFormat(request.GetMode());
	return 0;
}

int VideoPhalTask::Handle(const SetVideoFormatAndResolutionReqMsg &request)
{
	zol::log << "videophaltask-got-a-setvideoformatandresolutionreqmsg" << zol::endl;
	zol::log << request;

	// res_ is replaced before anything else, so the stop, mode text and display change all see the
	// new size. The old height is kept for the 720-line check.
	int previousHeight = res_.height;
	res_ = VideoResolution{ request.GetHorizontal(), request.GetVertical(),
				request.GetQualifier(), request.GetHertz() };
	// Streaming is stopped before the video component, and is restarted only after the reply and a
	// pause.
	int previousType = stopStreaming();

	OpenMaxApiControl::StopVideoComponent();
	nqThreadSuspend(10);

	std::string modeText = videoModeText(res_);
	std::string previous = name_;
	std::unique_ptr<BoardFile> attr = BoardFiles::board().open(kFormatAttr, BoardFile::Write);
	// Name and mode go through the same open, the name first with its terminating zero. If the
	// open fails, name_ and the audio source are kept, but the resolution is still applied and
	// both settings are saved.
	if (attr) {
		const char *name = videoInputName(request.GetFormat());
		if (name) {
			name_ = name;
			std::string text = selectedName(name_, res_.height);
			attr->write(text.c_str(), text.size() + 1);
		}
		switchAudioSource(previous);
		writeReceiverMode(*attr, modeText);
		attr.reset();
	}

	// The EDID here uses name_ after the switch, so a new graphics input gets it for the new mode.
	changeResolution(modeText, previousHeight);
	saveFormat(request.GetFormat());
	saveResolution(request.GetHorizontal(), request.GetVertical(), request.GetQualifier(),
		       request.GetHertz());

	// A null reply from allocation failure is skipped by sendReply.
	sendReply(new (std::nothrow)
			  SetVideoFormatAndResolutionRespMsg(GetTaskId(), request.GetSrcTid(), 0),
		  request);
	nqThreadSuspend(100);
	restartStreaming(previousType);
	return 0;
}

int VideoPhalTask::Handle(const SetVideoResolutionReqMsg &request)
{
	zol::log << "videophaltask-got-a-setvideoresolutionreqmsg" << zol::endl;
	zol::log << request;

	int previousHeight = res_.height;
	res_ = VideoResolution{ request.GetHorizontal(), request.GetVertical(),
				request.GetQualifier(), request.GetHertz() };
	int previousType = stopStreaming();

	OpenMaxApiControl::StopVideoComponent();
	nqThreadSuspend(10);

	std::string modeText = videoModeText(res_);
	// The input type is unchanged. Its receiver mode is rewritten only for listed types; the
	// attribute closes at the end of this block.
	if (hasReceiverModes(name_)) {
		std::unique_ptr<BoardFile> attr =
			BoardFiles::board().open(kFormatAttr, BoardFile::Write);
		if (attr)
			writeReceiverMode(*attr, modeText);
	}

	changeResolution(modeText, previousHeight);
	saveResolution(request.GetHorizontal(), request.GetVertical(), request.GetQualifier(),
		       request.GetHertz());

	sendReply(new (std::nothrow) SetVideoResolutionRespMsg(GetTaskId(), request.GetSrcTid(), 0),
		  request);
	nqThreadSuspend(100);
	restartStreaming(previousType);
	return 0;
}
