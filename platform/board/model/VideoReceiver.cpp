/*
 * Holds two sets of state: the source the control sets (plugged, type, timing, colour standard)
 * and the values the controller stores (selected input, receiver mode, EDID timing, port byte).
 * The status getters derive register values from the source and, for the digital port, from the
 * port byte. The stored selections feed only describe().
 */
#include "VideoReceiver.h"

#include <errno.h>
#include <stdio.h>

#include <initializer_list>

#include "Attribute.h"

namespace
{

// Source types that setSource accepts; storeFormat also takes them as input selections.
const char *const kTypes[] = { "hdmi", "dvi",	    "vga",	 "svga",  "xga",
			       "wxga", "component", "composite", "svideo" };

/* The receiver modes the driver knows. */
const char *const kModes[] = {
	"digital-640x480p@60",	"digital-800x600p@60",	 "digital-1024x768p@60",
	"digital-1280x720p@60", "digital-1920x1080p@60", "comp-720x480p@60",
	"comp-720x480i@60",	"comp-720x576i@50",	 "comp-720x576p@50",
};

/* Colour standards of the video decoder's detection register. */
struct Standard {
	const char *name;
	// code is the detection register value; height and rate replace the timing when the standard
	// is chosen.
	uint8_t code;
	int height;
	int rate;
};
const Standard kStandards[] = {
	{ "ntsc", 0x00, 480, 30 },
	{ "pal-m", 0x04, 480, 30 },
	{ "pal-bghid", 0x0e, 576, 25 },
};

/* Port on (bit 7) as the controller writes it: 0x83 on, 0x03 off. */
constexpr uint8_t kPortEnable = 0x80;

template <size_t N>
bool listed(const char *const (&names)[N], const std::string &text)
{
	for (const char *name : names) {
		if (text == name)
			return true;
	}
	return false;
}

} /* namespace */

VideoReceiver::VideoReceiver()
    : plugged_(true), type_("hdmi"), width_(1280), height_(720), progressive_(true), rate_(30),
      standard_(0), selected_("hdmi"), mode_("digital-1280x720p@60"), edid_("1280x720p@60"),
      port_(0x83)
{
}

// On a bad timing the type goes back to what it was, so a refused source changes nothing; an empty
// timing keeps the current one.
bool VideoReceiver::setSource(const std::string &type, const std::string &timing)
{
	if (!listed(kTypes, type))
		return false;
	std::string previous = type_;
	type_ = type;
	if (timing.empty() || setTiming(timing))
		return true;
	type_ = previous;
	return false;
}

bool VideoReceiver::setTiming(const std::string &timing)
{
	for (const Standard &s : kStandards) {
		if (timing == s.name) {
			standard_ = s.code;
			width_ = 720;
			height_ = s.height;
			progressive_ = false;
			rate_ = s.rate;
			return true;
		}
	}
	int w, h, r;
	char scan;
	char rest;
	// Exactly four conversions are needed: a missing rate gives two, trailing text a fifth.
	// Example: "720x576i@25" gives 720, 576, interlaced, 25, and standard 0x0e because 576 is
	// above 480.
	if (sscanf(timing.c_str(), "%dx%d%c@%d%c", &w, &h, &scan, &r, &rest) != 4 || w <= 0 ||
	    h <= 0 || r <= 0 || (scan != 'p' && scan != 'i'))
		return false;
	width_ = w;
	height_ = h;
	progressive_ = scan == 'p';
	rate_ = r;
	standard_ = h > 480 ? 0x0e : 0x00;
	return true;
}

std::string VideoReceiver::format() const
{
	return (plugged_ ? type_ : std::string("none")) + "\n";
}

int VideoReceiver::storeFormat(const std::string &text)
{
	// Neither branch touches type_, so format() keeps showing the source whatever is written.
	if (listed(kTypes, text) || text == "i-composite" || text == "i-svideo")
		selected_ = text;
	else if (listed(kModes, text))
		mode_ = text;
	else
		return -EINVAL;
	return 0;
}

int VideoReceiver::storeEdid(const std::string &text)
{
	int w, h, r;
	char p;
	// Only a progressive timing is accepted; the text is kept whole, trailing characters included.
	if (sscanf(text.c_str(), "%dx%d%c@%d", &w, &h, &p, &r) != 4 || p != 'p')
		return -EINVAL;
	edid_ = text;
	return 0;
}

std::string VideoReceiver::inputPort() const
{
	char text[8];
	snprintf(text, sizeof(text), "0x%02X\n", port_);
	return text;
}

int VideoReceiver::storeInputPort(const std::string &text)
{
	long value;
	if (!parseLong(text, 16, &value) || value < 0 || value > 0xff)
		return -EINVAL;
	port_ = static_cast<uint8_t>(value);
	return 0;
}

bool VideoReceiver::isType(std::initializer_list<const char *> names) const
{
	for (const char *name : names) {
		if (type_ == name)
			return true;
	}
	return false;
}

/* TMDS clock and lock on the HDMI port, only while the port is on. */
uint8_t VideoReceiver::hdmiStatus() const
{
	// Example: port 0x03 has bit 7 clear, so an HDMI source reads 0x00 until 0x83 is written.
	if (!plugged_ || !isType({ "hdmi", "dvi" }) || !(port_ & kPortEnable))
		return 0x00;
	return 0x03;
}

/* The timing the analog front end locked to; bit 7 while it is locked. */
uint8_t VideoReceiver::graphicsStatus() const
{
	if (!plugged_ || !isType({ "vga", "svga", "xga", "wxga", "component" }))
		return 0x00;
	// Only width and height decide here. Any other analog timing reads 0x81 when progressive and
	// 0x80 when interlaced; component 720x480p, for example, reads 0x81.
	if (width_ == 640 && height_ == 480)
		return 0x9c;
	if (width_ == 800 && height_ == 600)
		return 0x97;
	if ((width_ == 1024 || width_ == 1280) && height_ == 768)
		return 0x92;
	return progressive_ ? 0x81 : 0x80;
}

uint8_t VideoReceiver::videoStatus() const
{
	return plugged_ && isType({ "composite", "svideo" }) ? 0x01 : 0x00;
}

uint8_t VideoReceiver::videoStandard() const
{
	// Returned whether or not a composite or S-Video source is plugged.
	return standard_;
}

std::string VideoReceiver::describe() const
{
	char text[256];
	snprintf(text, sizeof(text),
		 "source: %s %s %dx%d%c@%d\nreceiver: input %s, mode %s, edid %s, port 0x%02X\n",
		 plugged_ ? "plugged" : "unplugged", type_.c_str(), width_, height_,
		 progressive_ ? 'p' : 'i', rate_, selected_.c_str(), mode_.c_str(), edid_.c_str(),
		 port_);
	return text;
}
