/*
 * The options both daemons take, each an int: -i/--interlaced, -w/--width,
 * -h/--height, -f/--framerate and -a/--audio, stored where the daemon's
 * record keeps them, and the check of what the options left.
 */
#ifndef MEDIA_COMMON_ARGS_OPTIONS_H
#define MEDIA_COMMON_ARGS_OPTIONS_H

struct ArgsOptionFields {
	int *interlaced;
	int *width;
	int *height;
	int *framerate;
	int *audio;
};

/* False at the first option it does not know (getopt has named it). */
bool ArgsParseOptions(int argc, char **argv, const ArgsOptionFields &fields);

/*
 * True when the options took every word and gave a size and a rate: a value
 * that converted to 0 counts as missing, a negative one passes.
 */
bool ArgsComplete(int argc, int width, int height, int framerate);

#endif
