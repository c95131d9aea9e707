/*
 * What the real decoders make of a media daemon's output: AAC datagrams
 * through libavcodec, snapshot files through libjpeg.
 */
#pragma once

#include <string>
#include <vector>

#include "UdpReceiver.h"

std::string readFile(const std::string &path);

/* What libavcodec makes of a run of AAC datagrams. */
struct AacResult {
	int frames = 0;
	int errors = 0;
	int sampleRate = 0;
	int channels = 0;
	double frequency = 0; /* of the left channel, from its zero crossings */
};

AacResult decodeAac(const std::vector<Bytes> &datagrams);

bool adts(const Bytes &d);

/* A whole JPEG file decoded to RGB; empty when it is not one. */
struct Picture {
	unsigned int width = 0;
	unsigned int height = 0;
	Bytes rgb;

	const unsigned char *at(unsigned int x, unsigned int y) const
	{
		return &rgb[3 * (static_cast<size_t>(y) * width + x)];
	}
};

Picture decodeJpeg(const std::string &path);
