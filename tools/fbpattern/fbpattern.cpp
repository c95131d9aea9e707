// SPDX-License-Identifier: GPL-2.0
/*
 * fbpattern: writes one 32-bit pixel value over and over to standard
 * output, to be redirected into a frame-buffer device or a file.
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

static void usage(const char *prog)
{
	fprintf(stderr, "Usage:   %s <value-in-hex> <length-in-dec>  >  <outfile> \n", prog);
	fprintf(stderr, "Example: %s 0x00RRGGBB 2073600 > fboutfile\n", prog);
}

/* A decimal count as a 32-bit int reads it: clamped, then taken unsigned. */
static uint32_t parseCount(const char *text)
{
	long long value = strtoll(text, nullptr, 10);
	if (value > INT32_MAX)
		value = INT32_MAX;
	if (value < INT32_MIN)
		value = INT32_MIN;
	return static_cast<uint32_t>(static_cast<int32_t>(value));
}

int main(int argc, char **argv)
{
	if (argc < 3) {
		usage(argv[0]);
		return 0;
	}

	uint32_t value = static_cast<uint32_t>(strtoull(argv[1], nullptr, 16));
	uint32_t count = parseCount(argv[2]);

	fprintf(stderr, "value is: 0x%08X\n", value);
	fprintf(stderr, "len is: %d\n", static_cast<int>(count));

	/* Least significant byte first: 0x00RRGGBB is blue, green, red, 0. */
	const unsigned char pixel[4] = {
		static_cast<unsigned char>(value),
		static_cast<unsigned char>(value >> 8),
		static_cast<unsigned char>(value >> 16),
		static_cast<unsigned char>(value >> 24),
	};
	for (uint32_t i = 0; i < count; i++)
		fwrite(pixel, 1, sizeof(pixel), stdout);

	return 0;
}
