/* Command line of the encoder test daemon. */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>

#include "args_options.h"
#include "avpipe_test.h"

std::atomic<int> gWithAudio{ 0 };

/* Where a recording (code 10) goes; no option names another file. */
static const char kRecordingPath[] = "/tmp/avpipe-test.h264";

template <size_t N>
static void copyText(char (&field)[N], const char *text)
{
	strncpy(field, text, N - 1);
	field[N - 1] = '\0';
}

void usage(Args *args)
{
	(void)args;
	printf("Usage: avpipe-test -w|--width <int> -h|--height <int> -f|--framerate <int>\n"
	       "                   [-i|--interlaced <int>] [-a|--audio <int>]\n"
	       "  -w, --width      input and encode width, pixels\n"
	       "  -h, --height     input and encode height, lines\n"
	       "  -f, --framerate  capture frame rate, frames/s\n"
	       "  -i, --interlaced 1 interlaced input, 0 progressive\n"
	       "  -a, --audio      1 encode the default capture device, other: no audio\n");
	fflush(stdout);
	exit(1);
}

int parse_args(int argc, char **argv, Args *args)
{
	const ArgsOptionFields fields = { &args->h264_interlaced, &args->h264_width,
					  &args->h264_height, &args->h264_framerate,
					  &args->with_audio };
	if (!ArgsParseOptions(argc, argv, fields))
		usage(args);

	gWithAudio = args->with_audio;
	copyText(args->aac_codec, "aaclc");
	args->aac_channels = 2;
	args->aac_samplerate = 44100;
	args->aac_bitrate = 160000;
	copyText(args->aac_format, "ADTS");
	args->h264_bitrate = AVPIPE_TEST_VIDEO_BITRATE;
	copyText(args->h264_outputfile, kRecordingPath);

	if (optind < argc)
		usage(args);
	if (args->h264_framerate == 0 || args->h264_height == 0 || args->h264_width == 0)
		usage(args);

	printf("aac_codec: %s\n", args->aac_codec);
	printf("aac_channnels :%d\n", args->aac_channels);
	printf("aac_bitrate : %d\n", args->aac_bitrate);
	printf("aac_samplerate : %d\n", args->aac_samplerate);
	printf("aac_format :%s\n", args->aac_format);
	printf("h264_interlaced: %d\n", args->h264_interlaced);
	printf("h264_width: %d\n", args->h264_width);
	printf("h264_height:%d\n", args->h264_height);
	printf("h264_framerate : %d\n", args->h264_framerate);
	printf("h264_bitrate: %d\n", args->h264_bitrate);
	return 0;
}
