/*
 * Shows the video input format by reading the receiver driver's format node, or selects one of
 * nine named formats. A selection becomes a synchronous remote SetVideoModeReqMsg from the
 * console's task to the video task, sent through ControllerLink. The word is checked against
 * kFormats before MapString2Mode turns it into the mode code.
 */
#include "VideoFormatCmd.h"

#include <new>
#include <stdio.h>

#include "BoardFile.h"
#include "ControllerLink.h"
#include "ProxyCommObj.h"
#include "SetVideoModeReqMsg.h"

namespace
{
const char *const kFormatPath = "/sys/bus/i2c/devices/2-0020/format";

const char *const kFormats[] = {
	"hdmi", "dvi", "wxga", "xga", "svga", "vga", "component", "svideo", "composite",
};

bool isFormat(const std::string &word)
{
	// The match is exact and case-sensitive, so "HDMI" is not a format.
	for (const char *format : kFormats) {
		if (word == format)
			return true;
	}
	return false;
}

/* The receiver driver knows the current format; the controller is not asked. */
void showFormat()
{
	BoardFile file(kFormatPath, BoardFile::kRead);
	if (!file.isOpen()) {
		fprintf(stderr, "error: couldn't determine the video-format\n");
		return;
	}

	// The buffer is zeroed and read one byte short of its size, so at most 15 bytes arrive and the
	// text stays terminated; a read that returns nothing prints an empty format.
	char text[16] = {};
	file.read(text, sizeof(text) - 1);
	printf("video-format: %s\n", text);
}
} /* namespace */

VideoFormatCmd::~VideoFormatCmd() = default;

const char *VideoFormatCmd::getkey() const
{
	return "video-format";
}

const char *VideoFormatCmd::getshort() const
{
	return "<hdmi|dvi|wxga|xga|svga|vga|component|svideo|composite|status|?>";
}

const char *VideoFormatCmd::getlong() const
{
	return "  syntax:  video-format "
	       "<hdmi|dvi|wxga|xga|svga|vga|component|svideo|composite|status|?>\n"
	       "\n"
	       "  description:\n"
	       "    GETs/SETs the current video input format. It ***does not***\n"
	       "    change the input resolution.\n"
	       "\n"
	       "  examples:\n"
	       "    zolsh> video-format         ### displays the current format.\n"
	       "    zolsh> video-format   ?     ### displays the current format.\n"
	       "    zolsh> video-format status  ### displays the current format.\n"
	       "    zolsh> video-format hdmi    ### sets the input format to hdmi\n"
	       "\n";
}

bool VideoFormatCmd::operator()(const std::vector<std::string> &words)
{
	// The short-circuit keeps words[1] from being read on a one-word line.
	if (words.size() == 1 || words[1] == "status" || words[1] == "?") {
		showFormat();
		return false;
	}

	/* More words than a value: nothing would say what to set. */
	if (words.size() != 2 || !isFormat(words[1])) {
		fprintf(stderr, "error: incorrect parameter(s) to <video-format> command\n");
		fprintf(stderr, "usage: video-format <format|status|?>\n");
		return false;
	}

	ProxyCommObj video("tVideoPhalTask");
	ProxyCommObj cli("tCliAppTask");
	SetVideoModeReqMsg *request = new (std::nothrow) SetVideoModeReqMsg(cli.Tid(), video.Tid());
	if (!request)
		return false;
	request->SetMode(SetVideoModeReqMsg::MapString2Mode(words[1]));
	request->SetSync();
	request->SetRemote();

	// The reply is deleted unread, so whether the change succeeded is not reported; deleting a
	// null reply does nothing.
	delete ControllerLink::Send(request);
	return false;
}
