/* Command line of the media pipeline daemon. */
#include "avpiped.h"
#include "common/args_echo.h"
#include "common/args_fixed.h"
#include "common/args_options.h"
#include "common/args_usage.h"

std::atomic<int> gWithAudio{ 0 };

void usage(Args *args)
{
	(void)args;
	ArgsUsage("avpiped", "0 no audio; 1 digital, 2 analog, other: default device");
}

int parse_args(int argc, char **argv, Args *args)
{
	// The option parser writes straight into the run's Args fields through these pointers.
	const ArgsOptionFields fields = { &args->video_interlaced, &args->h264_width,
					  &args->h264_height, &args->h264_framerate,
					  &args->with_audio };
	if (!ArgsParseOptions(argc, argv, fields))
		usage(args);

	// The shared word takes the -a value as parsed, before ArgsFixAudio runs on the record.
	gWithAudio = args->with_audio;
	ArgsFixAudio(args, 48000, 192000);
	// The video bitrate is fixed at 3000000 bit/s whatever the options say.
	args->h264_bitrate = 3000000;

	if (!ArgsComplete(argc, args->h264_width, args->h264_height, args->h264_framerate))
		usage(args);
	ArgsPrintSettings(*args, "video_interlaced", args->video_interlaced);
	return 0;
}
