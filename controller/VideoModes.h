/* Names, codes and mode texts of the video inputs. */
#ifndef VIDEO_MODES_H
#define VIDEO_MODES_H

#include <string>

/* A saved or requested input resolution. */
struct VideoResolution {
	int width;
	int height;
	/* 1 progressive; anything else interlaced. */
	int qualifier;
	int rate;
};

/* The name of input type code 1..9 ("svideo" .. "hdmi"); null for any other code. */
const char *videoInputName(int code);

/* The code of an input type name (the whole text); 0 when it names none. */
int videoInputCode(const std::string &name);

/*
 * "%dx%d%c@%d" of width, height, 'p' for qualifier 1 else 'i', and rate,
 * e.g. "1280x720p@30"; never longer than 31 characters.
 */
std::string videoModeText(const VideoResolution &res);

/*
 * The resolution text "WxHs@R" of the settings: the parts that the text
 * supplies; width, height and rate 0 and scan 'p' otherwise.  The scan
 * character 'p' gives qualifier 1, any other 0.
 */
VideoResolution parseVideoResolution(const char *text);

/*
 * The receiver mode for a mode text on an input type ("digital-..." for
 * hdmi and dvi, "comp-..." for component); null when the pair is not listed.
 */
const char *receiverMode(const std::string &type, const std::string &modeText);

/* Whether the receiver takes an EDID for the input type (the graphics inputs). */
bool takesEdid(const std::string &type);

#endif
