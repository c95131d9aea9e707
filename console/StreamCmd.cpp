/*
 * Starts or stops the controller's stream, or shows whether it runs. Status is read locally from
 * the stream LED's GPIO value. Start and stop become a synchronous remote StreamControlReqMsg from
 * the console's task to the stream task, sent through ControllerLink, and its reply is only
 * logged. The stream type comes from the optional third word and defaults to both.
 */
#include "StreamCmd.h"

#include <new>
#include <stdio.h>

#include "BoardFile.h"
#include "ControllerLink.h"
#include "ProxyCommObj.h"
#include "StreamControlReqMsg.h"
#include "StreamControlRespMsg.h"
#include "zollog.h"

namespace
{
/* The stream LED, lit by the controller while it streams. */
const char *const kStreamLedPath = "/sys/class/gpio/gpio26/value";

constexpr unsigned short kStart = 1;
constexpr unsigned short kStop = 2;
constexpr unsigned short kAudio = 1;
constexpr unsigned short kVideo = 2;
constexpr unsigned short kBoth = 3;

void showStatus()
{
	BoardFile led(kStreamLedPath, BoardFile::kRead);
	if (!led.isOpen()) {
		fprintf(stderr, "error: couldn't determine the streaming status\n");
		return;
	}

	// The buffer is zeroed so the two bytes at most that are read stay terminated. Only the first
	// character is tested: any value other than '1', or a read that returns nothing, shows off.
	char text[8] = {};
	led.read(text, 2);
	printf("streaming is: %s\n", text[0] == '1' ? "on" : "off");
}

/* The stream type of a word; 0 for a word that names none. */
unsigned short streamType(const std::string &word)
{
	if (word == "audio")
		return kAudio;
	if (word == "video")
		return kVideo;
	if (word == "both")
		return kBoth;
	return 0;
}
} /* namespace */

StreamCmd::~StreamCmd() = default;

const char *StreamCmd::getkey() const
{
	return "stream";
}

const char *StreamCmd::getshort() const
{
	return "<start|stop|status|?> [audio|video|both]";
}

const char *StreamCmd::getlong() const
{
	return "  syntax:  stream <start|stop|status|?> [audio|video|both]\n"
	       "\n"
	       "  description:\n"
	       "    Starts or Stops the stream. Can also be used to see if a stream\n"
	       "    is currently in progress.\n"
	       "\n"
	       "  examples:\n"
	       "    zolsh> stream              ### displays the streaming status\n"
	       "    zolsh> stream  ?           ### displays the streaming status\n"
	       "    zolsh> stream status       ### displays the streaming status.\n"
	       "    zolsh> stream start        ### starts the stream.\n"
	       "\n"
	       "    zolsh> stream start video  ### starts the stream.\n"
	       "\n"
	       "    zolsh> stream stop         ### stops  the stream.\n"
	       "\n"
	       "  supported values:\n"
	       "    640x480p@60     with FORMATS: hdmi \n"
	       "    800x600p@60     with FORMATS: hdmi \n";
}

bool StreamCmd::operator()(const std::vector<std::string> &words)
{
	// The short-circuit keeps words[1] from being read on a one-word line.
	if (words.size() == 1 || words[1] == "status" || words[1] == "?") {
		showStatus();
		return false;
	}

	// Example: "stream start" gives kBoth (3) and "stream stop audio" gives kAudio (1). "stream
	// start foo" gives 0, which the next check rejects; words after the third are ignored.
	unsigned short type = words.size() >= 3 ? streamType(words[2]) : kBoth;
	if ((words[1] != "start" && words[1] != "stop") || type == 0) {
		fprintf(stderr, "error: incorrect parameter(s) to <stream> command\n");
		fprintf(stderr, "usage: stream <start|stop|status|?> [audio|video|both]\n");
		return false;
	}

	ProxyCommObj stream("tStreamAppTask");
	ProxyCommObj cli("tCliAppTask");
	StreamControlReqMsg *request =
		new (std::nothrow) StreamControlReqMsg(cli.Tid(), stream.Tid());
	if (!request)
		return false;
	request->SetRemote();
	request->SetSync();
	// Only "start" and "stop" reach here, so anything but "start" means stop.
	request->SetControl(words[1] == "start" ? kStart : kStop);
	request->SetType(type);

	// The reply is cast to StreamControlRespMsg only to be logged, then freed; a null reply is
	// ignored and nothing is printed.
	MsgObj *response = ControllerLink::Send(request);
	if (response) {
		zol::log << "stream-cmd: got respmsg: " << zol::endl
			 << *static_cast<StreamControlRespMsg *>(response) << zol::endl;
		delete response;
	}
	return false;
}
