// SPDX-License-Identifier: GPL-2.0
/*
 * avctl: sends one control datagram to the media pipeline daemon from the
 * command line, as the controller would.
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "OpenMaxApiControl.h"

/* A word matches any argument that begins with it: "stopall" is "stopa". */
static bool matches(const char *arg, const char *word)
{
	return strncmp(arg, word, strlen(word)) == 0;
}

/* A decimal number as a 32-bit int reads it; no digits read as 0. */
static int readNumber(const char *text)
{
	long long value = strtoll(text, nullptr, 10);
	if (value > INT32_MAX)
		return INT32_MAX;
	if (value < INT32_MIN)
		return INT32_MIN;
	return static_cast<int>(value);
}

/* Prints the argument as typed and as read; returns what was read. */
static int showNumber(const char *label, const char *text)
{
	int value = readNumber(text);
	printf("%s%s, %d\n", label, text, value);
	return value;
}

/* The datagram fields are 16 bits wide: -1 goes out as 65535. */
static unsigned short field(int value)
{
	return static_cast<unsigned short>(value);
}

static bool flag(int value)
{
	return value == 1;
}

int main(int argc, char **argv)
{
	if (argc < 2) {
		printf("usage: %s newcfg <horizontal> <vertical> <interval> <interlaced?> "
		       "<vid_detected?>\n",
		       argv[0]);
		return 0;
	}

	/* Without a socket every send below is lost, but the run goes on. */
	OpenMaxApiControl::Init();

	const char *cmd = argv[1];

	/*
	 * Matched on its own: the word then also matches "start" below, so
	 * the component start is followed by the start of both streams.
	 */
	if (argc >= 6 && matches(cmd, "start-video-comp")) {
		int width = showNumber("horizontal: ", argv[2]);
		int height = showNumber("vertical:   ", argv[3]);
		int interlaced = showNumber("interlaced: ", argv[4]);
		int rate = showNumber("rate:       ", argv[5]);
		OpenMaxApiControl::StartVideoComponent(field(width), field(height),
						       flag(interlaced), field(rate));
	}

	/* Longer words come before the words they begin with. */
	if (argc >= 3 && matches(cmd, "start-audio-comp")) {
		int source = showNumber("audio-type: ", argv[2]);
		OpenMaxApiControl::StartAudioComponent(field(source));
	} else if (argc >= 3 && matches(cmd, "switch-audio-comp")) {
		int source = showNumber("audio-type: ", argv[2]);
		OpenMaxApiControl::SwitchAudioComponent(field(source));
	} else if (matches(cmd, "stop-video-comp")) {
		OpenMaxApiControl::StopVideoComponent();
	} else if (matches(cmd, "stop-audio-comp")) {
		OpenMaxApiControl::StopAudioComponent();
	} else if (matches(cmd, "stopa")) {
		OpenMaxApiControl::StopAudio();
	} else if (matches(cmd, "stopv")) {
		OpenMaxApiControl::StopVideo();
	} else if (matches(cmd, "stop") || matches(cmd, "halt")) {
		OpenMaxApiControl::Halt();
	} else if (matches(cmd, "starta")) {
		OpenMaxApiControl::StartAudio();
	} else if (matches(cmd, "startv")) {
		OpenMaxApiControl::StartVideo();
	} else if (matches(cmd, "start")) {
		OpenMaxApiControl::StartBoth();
	} else if (argc >= 3 && matches(cmd, "snapshot")) {
		OpenMaxApiControl::TakeSnapshot(field(readNumber(argv[2])));
	} else if (argc >= 7 && matches(cmd, "newcfg")) {
		int width = showNumber("horizontal: ", argv[2]);
		int height = showNumber("vertical:   ", argv[3]);
		int interval = showNumber("interval:   ", argv[4]);
		int interlaced = showNumber("interlaced: ", argv[5]);
		int detected = showNumber("detected:   ", argv[6]);
		OpenMaxApiControl::ApplyNewConfig(field(width), field(height), field(interval),
						  flag(interlaced), flag(detected));
	}

	return 0;
}
