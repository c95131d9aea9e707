/*
 * The settings echo of both daemons, one line a setting in a fixed order.
 * The interlace setting is the one each daemon names its own way; the rest
 * are fields of the same name in each daemon's record.
 */
#ifndef MEDIA_COMMON_ARGS_ECHO_H
#define MEDIA_COMMON_ARGS_ECHO_H

#include <cstdio>

template <typename Record>
void ArgsPrintSettings(const Record &args, const char *interlacedName, int interlaced)
{
	printf("aac_codec: %s\n", args.aac_codec);
	printf("aac_channnels :%d\n", args.aac_channels);
	printf("aac_bitrate : %d\n", args.aac_bitrate);
	printf("aac_samplerate : %d\n", args.aac_samplerate);
	printf("aac_format :%s\n", args.aac_format);
	printf("%s: %d\n", interlacedName, interlaced);
	printf("h264_width: %d\n", args.h264_width);
	printf("h264_height:%d\n", args.h264_height);
	printf("h264_framerate : %d\n", args.h264_framerate);
	printf("h264_bitrate: %d\n", args.h264_bitrate);
}

#endif
