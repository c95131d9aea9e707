/*
 * The fixed audio settings both daemons add to their record after the
 * options: AAC-LC, two channels, ADTS.  The rates are each daemon's own.
 * Templates, since each daemon has a record of its own with these fields.
 */
#ifndef MEDIA_COMMON_ARGS_FIXED_H
#define MEDIA_COMMON_ARGS_FIXED_H

#include <cstddef>
#include <cstring>

/* A bounded copy that always leaves the field ending in a zero byte. */
template <size_t N>
void ArgsCopyText(char (&field)[N], const char *text)
{
	strncpy(field, text, N - 1);
	field[N - 1] = '\0';
}

template <typename Record>
void ArgsFixAudio(Record *args, int samplerate, int bitrate)
{
	ArgsCopyText(args->aac_codec, "aaclc");
	args->aac_channels = 2;
	args->aac_samplerate = samplerate;
	args->aac_bitrate = bitrate;
	ArgsCopyText(args->aac_format, "ADTS");
}

#endif
