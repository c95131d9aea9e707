/*
 * Prints the usage text and ends the process; the second line is indented from the program's name.
 */
#include "args_usage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void ArgsUsage(const char *program, const char *audioMeaning)
{
	/* The optional options line up under the first option. */
	const int indent = static_cast<int>(strlen("Usage: ") + strlen(program) + 1);
	// For a program named "prog" the indent is 7 + 4 + 1 = 12. %*s pads the empty string to 12
	// spaces, so "[-i" lands under "-w".
	printf("Usage: %s -w|--width <int> -h|--height <int> -f|--framerate <int>\n"
	       "%*s[-i|--interlaced <int>] [-a|--audio <int>]\n"
	       "  -w, --width      input and encode width, pixels\n"
	       "  -h, --height     input and encode height, lines\n"
	       "  -f, --framerate  capture frame rate, frames/s\n"
	       "  -i, --interlaced 1 interlaced input, 0 progressive\n"
	       "  -a, --audio      %s\n",
	       program, indent, "", audioMeaning);
	fflush(stdout);
	exit(1);
}
