/*
 * Maps user words for input type and audio source to codes by exact, case-sensitive comparison,
 * with a fallback code for any unknown word.
 */
#include "MsgCodes.h"

namespace
{

struct WordCode {
	const char *word;
	unsigned short code;
};

constexpr WordCode kInputTypes[] = {
	{ "hdmi", 9 }, { "dvi", 8 },	   { "vga", 4 },    { "svga", 5 },	{ "xga", 6 },
	{ "wxga", 7 }, { "component", 3 }, { "svideo", 1 }, { "composite", 2 },
};

} /* namespace */

unsigned short mapString2InputType(const std::string &word)
{
	for (const WordCode &wc : kInputTypes) {
		if (word == wc.word)
			return wc.code;
	}
	// An unknown word gives the hdmi code.
	return 9;
}

unsigned short mapString2AudioSource(const std::string &word)
{
	if (word == "digital")
		return 1;
	if (word == "analog")
		return 2;
	// An unknown word gives the same code as "digital".
	return 1;
}
