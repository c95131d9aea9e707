/*
 * Uncompressed 24-bit Windows BMP files, as the JPEG library's sample
 * programs write them: a 14-byte file header, a 40-byte information header,
 * then the rows from the bottom of the picture up, each row as blue, green,
 * red per pixel and padded to a multiple of 4 bytes.
 */
#ifndef MEDIA_BMP_FILE_H
#define MEDIA_BMP_FILE_H

#include <cstdint>
#include <cstdio>
#include <vector>

class BmpFile
{
public:
	/* Rows top down, red, green, blue per pixel, no padding. */
	uint32_t width = 0;
	uint32_t height = 0;
	std::vector<uint8_t> rgb;

	/*
	 * Reads a 24-bit uncompressed BMP, bottom-up or top-down.  Returns
	 * false for any other kind of file, a size beyond what a JPEG file can
	 * hold, or a file that ends early; the picture then stays empty.
	 */
	bool read(FILE *in);

	/* Writes the picture; returns false when a write fails. */
	bool write(FILE *out) const;

	/* Bytes of one stored row: 3 per pixel, padded to 4. */
	static uint32_t rowBytes(uint32_t width) { return (width * 3 + 3) & ~3u; }
};

#endif
