// SPDX-License-Identifier: GPL-2.0
/*
 * nvimage: writes the default identity record into a file for nvwrite.
 */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "NqFd.h"
#include "eeprom_contents.h"
#include "image_file.h"

// The record holds the magic value at both ends and version 1.1.1. The serial number, both MACs
// and the reserved bytes are zero.
static const eeprom_contents_t eeprom_contents;

static void usage()
{
	printf("usage:  nvimage --outfile <filename> \n");
	printf("  where: <filename>  file to hold the binary contents being generated\n");
}

int main(int argc, char **argv)
{
	NqFd out(imageFileOpen(argc, argv, "--outfile", O_WRONLY | O_CREAT | O_TRUNC, usage));
	if (!out.valid())
		return -1;

	uint8_t image[kEepromRecordSize];
	// The record is encoded field by field into 56 little-endian bytes, so neither struct padding
	// nor host byte order reaches the file.
	eepromContentsEncode(eeprom_contents, image);

	// A short write and a nonzero result from out.release() are both reported as a file that could
	// not be written.
	if (write(out.get(), image, sizeof(image)) != static_cast<ssize_t>(sizeof(image)) ||
	    out.release() != 0) {
		printf("error: couldn't write file: [%s]\n", argv[2]);
		return -1;
	}

	return 0;
}
