/*
 * Checks "format" against a word list and "resolution" against named analogue standards or a list
 * of mode texts, parses a mode into width, height, qualifier and rate, and sends them in a
 * synchronous request to the video task, logging the reply.
 */
#include "VideoWebApi.h"

#include <stdio.h>

#include <new>

#include "CommObj.h"
#include "SetVideoFormatAndResolutionReqMsg.h"
#include "SetVideoFormatAndResolutionRespMsg.h"
#include "WebArgs.h"
#include "zollog.h"

namespace
{

const char *const kFormats[] = {
	"hdmi", "dvi", "vga", "svga", "xga", "wxga", "component", "svideo", "composite",
};

struct NamedResolution {
	const char *name;
	int width;
	int height;
	int qualifier;
	int hertz;
};

// A named standard gives its fields directly, without parsing; its qualifier uses the same codes
// resolve gives 'p' (1) and 'i' (2).
const NamedResolution kNamedResolutions[] = {
	{ "ntsc", 720, 480, 1, 30 },
	{ "pal-bghid", 720, 576, 2, 30 },
	{ "pal-m", 720, 480, 1, 30 },
};

// Only these exact texts reach sscanf, so each parse meets one of these shapes.
const char *const kModeTexts[] = {
	"720x480i@30",	"720x480p@30",	"720x576i@50",	"720x576p@50",	 "720x576i@25",
	"720x576i@30",	"720x576p@25",	"1280x720p@30", "1920x1080i@30", "1920x1080p@30",
	"1280x768p@30", "1024x768p@30", "640x480p@30",	"800x600p@30",
};

// Compares with std::string's ==, so it serves both the arrays of C strings.
template <typename T, size_t N>
bool listed(const T (&list)[N], const std::string &word)
{
	for (const T &entry : list)
		if (word == entry)
			return true;
	return false;
}

bool resolve(const std::string &text, NamedResolution &res)
{
	for (const NamedResolution &named : kNamedResolutions) {
		if (text == named.name) {
			res = named;
			return true;
		}
	}
	if (!listed(kModeTexts, text))
		return false;

	// "1920x1080i@30" reads width 1920, height 1080, scan 'i' and hertz 30, and becomes qualifier
	// 2.
	char scan = 0;
	if (sscanf(text.c_str(), "%dx%d%c@%d", &res.width, &res.height, &scan, &res.hertz) != 4)
		return false;
	if (scan == 'p') {
		res.qualifier = 1;
	} else if (scan == 'i') {
		res.qualifier = 2;
	} else {
		char hex[8];
		snprintf(hex, sizeof(hex), "%x", (unsigned char)scan);
		zol::log << "HttpdAppTask():VideoWepApi - specified qualifier [0x" << hex
			 << "] was bogus." << zol::endl;
		return false;
	}
	return true;
}

} /* namespace */

bool VideoWebApi::invoke(struct MHD_Connection *connection, unsigned char *&out,
			 unsigned int &outLength)
{
	out = nullptr;
	outLength = 0;

	std::string format, resolution;
	webQueryArg(connection, "format", format);
	webQueryArg(connection, "resolution", resolution);
	if (format.empty() || resolution.empty())
		return false;

	if (!listed(kFormats, format)) {
		zol::log << "HttpdAppTask():VideoWepApi - specified format [" << format.c_str()
			 << "] was bogus." << zol::endl;
		return false;
	}

	NamedResolution res;
	if (!resolve(resolution, res)) {
		zol::log << "HttpdAppTask():VideoWepApi - specified resolution string ["
			 << resolution.c_str() << "] was bogus." << zol::endl;
		return false;
	}

	unsigned long dst;
	if (!destination("tVideoPhalTask", dst))
		return false;

	SetVideoFormatAndResolutionReqMsg *request =
		new (std::nothrow) SetVideoFormatAndResolutionReqMsg(owner_->GetTaskId(), dst);
	if (!request)
		return false;
	// The format word is mapped by the message class; each listed resolution value fits in
	// unsigned short.
	request->SetFormat(SetVideoFormatAndResolutionReqMsg::MapString2Mode(format));
	request->SetHorizontal((unsigned short)res.width);
	request->SetVertical((unsigned short)res.height);
	request->SetQualifier((unsigned short)res.qualifier);
	request->SetHertz((unsigned short)res.hertz);
	request->SetRemote();

	SetVideoFormatAndResolutionRespMsg *reply =
		static_cast<SetVideoFormatAndResolutionRespMsg *>(sendSync(request));
	if (reply) {
		zol::log << "video-resolution-webapi: got respmsg: " << *reply;
		delete reply;
	}
	// True once the request is sent, whether or not a reply came.
	return true;
}
