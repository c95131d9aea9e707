/* Command line of the media pipeline daemon. */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>

#include "args_options.h"
#include "avpiped.h"

std::atomic<int> gWithAudio{ 0 };

static void copyText(char (&field)[16], const char *text)
{
	strncpy(field, text, sizeof(field) - 1);
	field[sizeof(field) - 1] = '\0';
}

void usage(Args *args)
{
	(void)args;
	printf("Usage: avpiped -w|--width <int> -h|--height <int> -f|--framerate <int>\n"
	       "               [-i|--interlaced <int>] [-a|--audio <int>]\n"
	       "  -w, --width      input and encode width, pixels\n"
	       "  -h, --height     input and encode height, lines\n"
	       "  -f, --framerate  capture frame rate, frames/s\n"
	       "  -i, --interlaced 1 interlaced input, 0 progressive\n"
	       "  -a, --audio      0 no audio; 1 digital, 2 analog, other: default device\n");
	fflush(stdout);
	exit(1);
}

int parse_args(int argc, char **argv, Args *args)
{
	const ArgsOptionFields fields = { &args->video_interlaced, &args->h264_width,
					  &args->h264_height, &args->h264_framerate,
					  &args->with_audio };
	if (!ArgsParseOptions(argc, argv, fields))
		usage(args);

	gWithAudio = args->with_audio;
	copyText(args->aac_codec, "aaclc");
	args->aac_channels = 2;
	args->aac_samplerate = 48000;
	args->aac_bitrate = 192000;
	copyText(args->aac_format, "ADTS");
	args->h264_bitrate = 3000000;

	if (optind < argc)
		usage(args);
	if (args->h264_framerate == 0 || args->h264_height == 0 || args->h264_width == 0)
		usage(args);

	printf("aac_codec: %s\n", args->aac_codec);
	printf("aac_channnels :%d\n", args->aac_channels);
	printf("aac_bitrate : %d\n", args->aac_bitrate);
	printf("aac_samplerate : %d\n", args->aac_samplerate);
	printf("aac_format :%s\n", args->aac_format);
	printf("video_interlaced: %d\n", args->video_interlaced);
	printf("h264_width: %d\n", args->h264_width);
	printf("h264_height:%d\n", args->h264_height);
	printf("h264_framerate : %d\n", args->h264_framerate);
	printf("h264_bitrate: %d\n", args->h264_bitrate);
	return 0;
}
