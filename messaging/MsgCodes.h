/* Words typed by users turned into the codes that messages carry. */
#ifndef MSG_CODES_H
#define MSG_CODES_H

#include <string>

/*
 * The input type code: "hdmi" 9, "dvi" 8, "vga" 4, "svga" 5, "xga" 6,
 * "wxga" 7, "component" 3, "svideo" 1, "composite" 2, compared whole and
 * case-sensitively; any other word gives 9.
 */
unsigned short mapString2InputType(const std::string &word);

/* The audio source code: "analog" 2; "digital" and any other word 1. */
unsigned short mapString2AudioSource(const std::string &word);

#endif
