/*
 * Reads the five integer options through the pointers into the daemon's record, then checks what
 * they left. Because atoi turns a word that is not a number into 0, ArgsComplete treats that word
 * as missing for the size and the rate.
 */
#include "args_options.h"

#include <cstdio>
#include <cstdlib>
#include <getopt.h>

bool ArgsParseOptions(int argc, char **argv, const ArgsOptionFields &fields)
{
	static const struct option longOptions[] = {
		{ "interlaced", required_argument, nullptr, 'i' },
		{ "width", required_argument, nullptr, 'w' },
		{ "height", required_argument, nullptr, 'h' },
		{ "framerate", required_argument, nullptr, 'f' },
		{ "audio", required_argument, nullptr, 'a' },
		{ nullptr, 0, nullptr, 0 },
	};

	for (;;) {
		int c = getopt_long(argc, argv, "i:w:h:f:a:", longOptions, nullptr);
		if (c == -1)
			break;
		switch (c) {
		case 'i':
			*fields.interlaced = atoi(optarg);
			break;
		case 'w':
			*fields.width = atoi(optarg);
			break;
		case 'h':
			*fields.height = atoi(optarg);
			break;
		case 'f':
			*fields.framerate = atoi(optarg);
			break;
		case 'a':
			printf("*** processing <audio> option 1n ***\n");
			*fields.audio = atoi(optarg);
			printf("*** processing <audio> option 2n ***\n");
			break;
		default:
			return false;
		}
	}
	return true;
}

bool ArgsComplete(int argc, int width, int height, int framerate)
{
	// optind is whatever the last getopt_long run left, so this check means something only after
	// ArgsParseOptions. Any word it did not take as an option makes the line incomplete.
	if (optind < argc)
		return false;
	return framerate != 0 && height != 0 && width != 0;
}
