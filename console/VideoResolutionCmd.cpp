/*
 * Queries or sets the video input resolution through the controller's video task, using
 * synchronous remote messages sent over ControllerLink from the console's task. A set is allowed
 * only for the words in kResolutions. The numeric words are parsed into width, height, scan letter
 * and rate, while the broadcast names carry fixed values. The query's reply is printed as HxV,
 * then p or i, then the rate.
 */
#include "VideoResolutionCmd.h"

#include <new>
#include <stdio.h>

#include "ControllerLink.h"
#include "GetVideoResolutionReqMsg.h"
#include "GetVideoResolutionRespMsg.h"
#include "ProxyCommObj.h"
#include "SetVideoResolutionReqMsg.h"
#include "SetVideoResolutionRespMsg.h"
#include "zollog.h"

namespace
{

/*
 * The resolutions the console offers.  The names stand for fixed modes;
 * the other words are read with the pattern "%dx%d%c@%d" (scan 0 here).
 */
struct Resolution {
	// The exact word the user must type; find compares against it case-sensitively.
	const char *word;
	int horizontal;
	int vertical;
	// Holds 'i' or 'p' for fixed modes; 0 marks a row whose numbers come from parsing the word.
	char scan;
	int hertz;
};

// Example rows: "1280x720p@30" is parsed to 1280, 720, 'p', 30, while "ntsc" sends 720, 488,
// interlaced, 60 without any parsing.
const Resolution kResolutions[] = {
	{ "1920x1080p@30", 0, 0, 0, 0 }, { "1920x1080i@30", 0, 0, 0, 0 },
	{ "1280x720p@30", 0, 0, 0, 0 },	 { "720x480p@30", 0, 0, 0, 0 },
	{ "720x480i@30", 0, 0, 0, 0 },	 { "720x576p@50", 0, 0, 0, 0 },
	{ "720x576i@50", 0, 0, 0, 0 },	 { "720x576p@25", 0, 0, 0, 0 },
	{ "720x576i@25", 0, 0, 0, 0 },	 { "720x576i@30", 0, 0, 0, 0 },
	{ "640x480p@30", 0, 0, 0, 0 },	 { "800x600p@30", 0, 0, 0, 0 },
	{ "1024x768p@30", 0, 0, 0, 0 },	 { "1280x768p@30", 0, 0, 0, 0 },
	{ "ntsc", 720, 488, 'i', 60 },	 { "pal-bghid", 720, 576, 'i', 50 },
	{ "pal-m", 720, 488, 'i', 60 },
};

/* Scan qualifier codes. */
constexpr unsigned short kProgressive = 1;
constexpr unsigned short kInterlaced = 2;

const Resolution *find(const std::string &word)
{
	for (const Resolution &r : kResolutions) {
		if (word == r.word)
			return &r;
	}
	return nullptr;
}

} /* namespace */

VideoResolutionCmd::~VideoResolutionCmd() = default;

const char *VideoResolutionCmd::getkey() const
{
	return "video-resolution";
}

const char *VideoResolutionCmd::getshort() const
{
	return "<HxV@R|status|?>";
}

const char *VideoResolutionCmd::getlong() const
{
	return "  syntax:  video-resolution <HxV@R|status|?>\n"
	       "\n"
	       "  description:\n"
	       "    GETs/SETs the current video-resolution. It ***does not***\n"
	       "    change the input format.\n"
	       "       'H' is the HORIZONTAL value as an integer (e.g.: 640).\n"
	       "       'V' is the VERTICAL   value as an integer (e.g.: 480).\n"
	       "       'R' is the RATE       value as an integer (e.g.:  60, in Hertz).\n"
	       "\n"
	       "  examples:\n"
	       "    zolsh> video-resolution             ### displays the current resolution.\n"
	       "    zolsh> video-resolution   ?         ### displays the current resolution.\n"
	       "    zolsh> video-resolution status      ### displays the current resolution.\n"
	       "    zolsh> video-resolution 640x480p@30 ### sets the resolution to 640x480p@30\n"
	       "\n"
	       "  supported values:\n"
	       "    640x480p@30     with formats: hdmi, vga \n"
	       "    800x600p@30     with formats: hdmi, svga \n"
	       "    1024x768p@30    with formats: hdmi, xga \n"
	       "    1280x720p@30    with formats: hdmi \n"
	       "    1280x768p@30    with formats: hdmi, wxga \n"
	       "    720x480p@30     with formats: component \n"
	       "    720x480i@30     with formats: component, svideo(ntsc), composite(ntsc) \n"
	       "    720x576p@25     with formats: component \n"
	       "    720x576i@25     with formats: component, svideo(pal), composite(pal) \n"
	       "    720x576i@30     with formats: component \n";
}

bool VideoResolutionCmd::operator()(const std::vector<std::string> &words)
{
	// words[1] is read only when a second word exists.
	if (words.size() == 1 || words[1] == "status" || words[1] == "?") {
		query();
		return false;
	}

	/* More words than a value: no zero-sized mode may reach the controller. */
	if (words.size() != 2 || !find(words[1])) {
		fprintf(stderr, "error: incorrect parameter(s) to <video-resolution> command\n");
		fprintf(stderr, "usage: video-resolution <HxV@R|status|?>\n");
		return false;
	}
	set(words[1]);
	return false;
}

void VideoResolutionCmd::query()
{
	ProxyCommObj video("tVideoPhalTask");
	ProxyCommObj cli("tCliAppTask");
	GetVideoResolutionReqMsg *request =
		new (std::nothrow) GetVideoResolutionReqMsg(cli.Tid(), video.Tid());
	// A failed allocation returns without printing anything.
	if (!request)
		return;
	request->SetSync();
	request->SetRemote();

	GetVideoResolutionRespMsg *response =
		static_cast<GetVideoResolutionRespMsg *>(ControllerLink::Send(request));
	// Without a reply, only the error is printed.
	if (!response) {
		fprintf(stderr, "error: couldn't determine the video-resolution\n");
		return;
	}

	zol::log << "video-resolution-cmd: got respmsg: " << zol::endl << *response << zol::endl;
	// Any qualifier other than kProgressive (1) is shown as 'i'; the result goes to stderr, and
	// the reply is freed afterwards.
	fprintf(stderr, "video-resolution: %ux%u%c@%u\n", response->GetHorizontal(),
		response->GetVertical(), response->GetQualifier() == kProgressive ? 'p' : 'i',
		response->GetHertz());
	delete response;
}

void VideoResolutionCmd::set(const std::string &word)
{
	// Never null here: operator() calls set only after find has matched the same word.
	const Resolution *r = find(word);
	int horizontal = r->horizontal;
	int vertical = r->vertical;
	char scan = r->scan;
	int hertz = r->hertz;

	// Parsing runs only for rows with scan 0, and a word that does not yield all four fields sends
	// nothing. Example: "720x576i@25" gives 720, 576, 'i', 25.
	if (!scan && sscanf(word.c_str(), "%dx%d%c@%d", &horizontal, &vertical, &scan, &hertz) != 4)
		return;

	ProxyCommObj video("tVideoPhalTask");
	ProxyCommObj cli("tCliAppTask");
	SetVideoResolutionReqMsg *request =
		new (std::nothrow) SetVideoResolutionReqMsg(cli.Tid(), video.Tid());
	if (!request)
		return;
	// The casts to unsigned short keep every table value unchanged, since none exceeds 1920.
	request->SetHorizontal(static_cast<unsigned short>(horizontal));
	request->SetVertical(static_cast<unsigned short>(vertical));
	// Any scan letter but 'i' is sent as progressive.
	request->SetQualifier(scan == 'i' ? kInterlaced : kProgressive);
	request->SetHertz(static_cast<unsigned short>(hertz));
	request->SetSync();
	request->SetRemote();

	// The reply is only logged and freed; a null reply is ignored silently.
	MsgObj *response = ControllerLink::Send(request);
	if (response) {
		zol::log << "video-resolution-cmd: got respmsg: " << zol::endl
			 << *static_cast<SetVideoResolutionRespMsg *>(response) << zol::endl;
		delete response;
	}
}
