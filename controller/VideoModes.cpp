/*
 * Maps input type codes to names, formats and parses "WxHs@R" mode texts, and maps a mode text on
 * an input type to the receiver's mode name.
 */
#include "VideoModes.h"

#include <stdio.h>
#include <string.h>

namespace
{

// Index code - 1: code 1 is "svideo" and code 9 is "hdmi". videoInputName and videoInputCode both
// rely on these nine entries and this order.
const char *const kInputNames[] = {
	"svideo", "composite", "component", "vga", "svga", "xga", "wxga", "dvi", "hdmi",
};

// One listed pair: the mode text as formatted by videoModeText, and the receiver mode written for
// it.
struct ModeRow {
	const char *modeText;
	const char *receiverMode;
};

// Each 30 Hz text maps to the receiver mode of the same size at 60 Hz. For example, "1280x720p@30"
// gives "digital-1280x720p@60".
const ModeRow kDigitalModes[] = {
	{ "640x480p@60", "digital-640x480p@60" },     { "640x480p@30", "digital-640x480p@60" },
	{ "800x600p@60", "digital-800x600p@60" },     { "800x600p@30", "digital-800x600p@60" },
	{ "1024x768p@60", "digital-1024x768p@60" },   { "1024x768p@30", "digital-1024x768p@60" },
	{ "1280x720p@60", "digital-1280x720p@60" },   { "1280x720p@30", "digital-1280x720p@60" },
	{ "1920x1080p@60", "digital-1920x1080p@60" }, { "1920x1080p@30", "digital-1920x1080p@60" },
};

// The 25 Hz and 30 Hz texts map to the mode of the same size and scan at its listed rate. For
// example, "720x576i@30" gives "comp-720x576i@50".
const ModeRow kComponentModes[] = {
	{ "720x480p@60", "comp-720x480p@60" }, { "720x480p@30", "comp-720x480p@60" },
	{ "720x480i@60", "comp-720x480i@60" }, { "720x480i@30", "comp-720x480i@60" },
	{ "720x576i@50", "comp-720x576i@50" }, { "720x576i@25", "comp-720x576i@50" },
	{ "720x576i@30", "comp-720x576i@50" }, { "720x576p@50", "comp-720x576p@50" },
	{ "720x576p@25", "comp-720x576p@50" },
};

// Linear search comparing the whole text. The first equal row wins. A text that matches no row
// gives null.
template <size_t N>
const char *lookup(const ModeRow (&rows)[N], const std::string &modeText)
{
	for (const ModeRow &row : rows) {
		if (modeText == row.modeText)
			return row.receiverMode;
	}
	return nullptr;
}

} /* namespace */

const char *videoInputName(int code)
{
	if (code < 1 || code > 9)
		return nullptr;
	return kInputNames[code - 1];
}

// A linear scan that matches only the whole name, so "hdm" or "hdmi " gives 0.
int videoInputCode(const std::string &name)
{
	for (int code = 1; code <= 9; code++) {
		if (name == kInputNames[code - 1])
			return code;
	}
	return 0;
}

std::string videoModeText(const VideoResolution &res)
{
	char text[32];
	// For example, {720, 576, 0, 50} gives "720x576i@50". Any qualifier other than 1 prints 'i'.
	snprintf(text, sizeof(text), "%dx%d%c@%d", res.width, res.height,
		 res.qualifier == 1 ? 'p' : 'i', res.rate);
	return text;
}

VideoResolution parseVideoResolution(const char *text)
{
	int width = 0;
	int height = 0;
	char scan = 'p';
	int rate = 0;
	// Fields not reached keep their defaults. For example, "1280x720" gives {1280, 720, 1, 0}, and
	// "720x480i@60" gives {720, 480, 0, 60}.
	sscanf(text, "%dx%d%c@%d", &width, &height, &scan, &rate);
	return VideoResolution{ width, height, scan == 'p' ? 1 : 0, rate };
}

// Any other type, such as "vga" or "composite", has no receiver mode and gives null.
const char *receiverMode(const std::string &type, const std::string &modeText)
{
	if (type == "hdmi" || type == "dvi")
		return lookup(kDigitalModes, modeText);
	if (type == "component")
		return lookup(kComponentModes, modeText);
	return nullptr;
}

bool takesEdid(const std::string &type)
{
	return type == "hdmi" || type == "dvi" || type == "vga" || type == "svga" ||
	       type == "xga" || type == "wxga";
}
