/* Command line of the encoder test daemon. */
#include "avpipe_test.h"
#include "common/args_echo.h"
#include "common/args_fixed.h"
#include "common/args_options.h"
#include "common/args_usage.h"

// Copy of the with_audio option, set by parse_args.
std::atomic<int> gWithAudio{ 0 };

/* Where a recording (code 10) goes; no option names another file. */
static const char kRecordingPath[] = "/tmp/avpipe-test.h264";

void usage(Args *args)
{
	(void)args;
	// Declared noreturn: it ends the process with status 1.
	ArgsUsage("avpipe-test", "1 encode the default capture device, other: no audio");
}

int parse_args(int argc, char **argv, Args *args)
{
	const ArgsOptionFields fields = { &args->h264_interlaced, &args->h264_width,
					  &args->h264_height, &args->h264_framerate,
					  &args->with_audio };
	if (!ArgsParseOptions(argc, argv, fields))
		usage(args);

	// Copied from the option as parsed, before ArgsFixAudio sets the audio fields.
	gWithAudio = args->with_audio;
	ArgsFixAudio(args, 44100, 160000);
	// Bitrate and recording path come from the bench's constants, not from the command line.
	args->h264_bitrate = AVPIPE_TEST_VIDEO_BITRATE;
	ArgsCopyText(args->h264_outputfile, kRecordingPath);

	// A count or dimension that ArgsComplete rejects ends the process through usage.
	if (!ArgsComplete(argc, args->h264_width, args->h264_height, args->h264_framerate))
		usage(args);
	ArgsPrintSettings(*args, "h264_interlaced", args->h264_interlaced);
	return 0;
}
