/*
 * The options both daemons take, each an int: -i/--interlaced, -w/--width,
 * -h/--height, -f/--framerate and -a/--audio, stored where the daemon's
 * record keeps them.
 */
#ifndef MEDIA_ARGS_OPTIONS_H
#define MEDIA_ARGS_OPTIONS_H

struct ArgsOptionFields {
	int *interlaced;
	int *width;
	int *height;
	int *framerate;
	int *audio;
};

/* False at the first option it does not know (getopt has named it). */
bool ArgsParseOptions(int argc, char **argv, const ArgsOptionFields &fields);

#endif
