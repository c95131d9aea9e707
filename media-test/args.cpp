/* Command line of the encoder test daemon. */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>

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
			args->h264_interlaced = atoi(optarg);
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
