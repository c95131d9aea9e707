/* Command line of the media pipeline daemon. */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>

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
			args->video_interlaced = atoi(optarg);
			break;
		case 'w':
			args->h264_width = atoi(optarg);
			break;
		case 'h':
			args->h264_height = atoi(optarg);
			break;
		case 'f':
			args->h264_framerate = atoi(optarg);
			break;
		case 'a':
			printf("*** processing <audio> option 1n ***\n");
			args->with_audio = atoi(optarg);
			printf("*** processing <audio> option 2n ***\n");
			break;
		default:
			usage(args);
		}
	}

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
