/*
 * Handles StreamControlReqMsg in three steps. It sends a synchronous LED request to tLedPhalTask,
 * switches the media daemon's audio and video through OpenMaxApiControl, and runs the streaming
 * scripts with the destination address and port. The destination is taken once, at construction.
 * type_ remembers what the last start started, so that a stop can report it.
 */
#include "StreamAppTask.h"

#include <stdlib.h>
#include <string.h>

#include <new>
#include <string>
#include <vector>

#include "CommandRunner.h"
#include "OpenMaxApiControl.h"
#include "SetLedsReqMsg.h"
#include "StreamControlReqMsg.h"
#include "StreamControlRespMsg.h"
#include "TaskReply.h"
#include "nqThread.h"
#include "zollog.h"

namespace
{

const char kStopScript[] = "/mnt/zol/sys/bin/stop-gstreamer";
const char kStartBoth[] = "/mnt/zol/sys/bin/start-gstreamer";
const char kStartAudio[] = "/mnt/zol/sys/bin/start-gstreamer-audio";
const char kStartVideo[] = "/mnt/zol/sys/bin/start-gstreamer-video";

const unsigned short kStreamLed = 0x04;

bool addressChar(char c)
{
	return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
	       c == '.' || c == ':' || c == '-';
}

} /* namespace */

// The destination is static, so every instance shares it. 48 bytes hold the longest address
// ValidTarget accepts plus its terminator.
char StreamAppTask::_default_ip[48] = "169.254.11.12";
int StreamAppTask::_default_port = 5700;

bool StreamAppTask::ValidTarget(const char *ip, const char *port, int *portOut)
{
	size_t length = strlen(ip);
	if (length == 0 || length >= sizeof(_default_ip))
		return false;
	for (size_t i = 0; i < length; i++) {
		if (!addressChar(ip[i]))
			return false;
	}

	size_t digits = strlen(port);
	// The five-digit limit is checked before the digits are added up, so value stays small.
	// "70000" passes this test and fails the range test; "123456" fails here.
	if (digits == 0 || digits > 5)
		return false;
	long value = 0;
	for (size_t i = 0; i < digits; i++) {
		if (port[i] < '0' || port[i] > '9')
			return false;
		value = value * 10 + (port[i] - '0');
	}
	if (value > 65535)
		return false;
	*portOut = (int)value;
	return true;
}

StreamAppTask::StreamAppTask() : CommObj("tStreamAppTask"), type_(0)
{
	const char *ip = getenv("STREAM_IP");
	const char *port = getenv("STREAM_PORT");
	if (ip && port) {
		int value;
		if (ValidTarget(ip, port, &value)) {
			// ValidTarget has already limited the address to 47 characters, so the copy fits.
			strncpy(_default_ip, ip, sizeof(_default_ip) - 1);
			_default_ip[sizeof(_default_ip) - 1] = '\0';
			_default_port = value;
		} else {
			zol::log << "StreamAppTask: STREAM_IP or STREAM_PORT is not a valid "
				    "destination; keeping the defaults"
				 << zol::endl;
		}
	}
	zol::log << "StreamAppTask created; using ip: " << _default_ip
		 << ", and port: " << _default_port << zol::endl;
}

StreamAppTask::~StreamAppTask() = default;

void StreamAppTask::run()
{
	zol::log << "StreamAppTask::run" << zol::endl;
	nqThreadSuspend(1000);
	ShowTable();
	CommObj::run();
}

void StreamAppTask::runScript(const char *script, bool withTarget)
{
	std::vector<std::string> argv = { script };
	if (withTarget) {
		argv.push_back(_default_ip);
		argv.push_back(std::to_string(_default_port));
	}
	CommandRunner::runner().run(argv);
}

int StreamAppTask::Handle(const StreamControlReqMsg &request)
{
	zol::log << "streamapptask-got-a-streamcontrolreqmsg" << zol::endl;
	zol::log << request;

	StreamControlRespMsg *reply =
		new (std::nothrow) StreamControlRespMsg(GetTaskId(), request.GetSrcTid(), 0);
	unsigned short control = request.GetControl();
	unsigned short type = request.GetType();

	/* The LED says "streaming" only for a start that starts a stream. */
	bool lit = control == 1 && type >= 1 && type <= 3;
	// Flags 2 lights the stream LED and 1 switches it off; a stop or an unknown type sends 1. The
	// request is synchronous, so the handler waits for the LED task before touching the stream.
	SetLedsReqMsg *leds = new (std::nothrow) SetLedsReqMsg(
		GetTaskId(), TaskName2TaskId("tLedPhalTask"), kStreamLed, lit ? 2 : 1);
	if (leds) {
		leds->SetSync();
		MsgObj *answer = leds->Send();
		if (answer) {
			zol::log << "StreamAppTask() - got a synchronous-setledsrespmsg:\n"
				 << zol::endl;
			delete answer;
		}
	}

	if (control == 1) {
		// Any running stream is stopped before a new one starts. For a type outside 1..3 the stop
		// script runs again without the destination, and type_ stays as it was.
		runScript(kStopScript, false);
		const char *script = kStopScript;
		switch (type) {
		case 3:
			type_ = 3;
			script = kStartBoth;
			OpenMaxApiControl::StartAudio();
			OpenMaxApiControl::StartVideo();
			break;
		case 1:
			type_ = 1;
			script = kStartAudio;
			OpenMaxApiControl::StartAudio();
			break;
		case 2:
			type_ = 2;
			script = kStartVideo;
			OpenMaxApiControl::StartVideo();
			break;
		default:
			break;
		}
		runScript(script, script != kStopScript);
	} else if (control == 2) {
		switch (type) {
		case 3:
			OpenMaxApiControl::StopAudio();
			OpenMaxApiControl::StopVideo();
			break;
		case 1:
			OpenMaxApiControl::StopAudio();
			break;
		case 2:
			OpenMaxApiControl::StopVideo();
			break;
		default:
			break;
		}
		// The reply carries what the last start started, read before type_ is cleared.
		if (reply)
			reply->SetStatus(type_);
		type_ = 0;
		runScript(kStopScript, false);
	}

	// Control values other than 1 and 2 only switch the LED off and send the reply as it was
	// built.
	sendReply(reply, request);
	return 0;
}
