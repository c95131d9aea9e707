// SPDX-License-Identifier: GPL-2.0
/*
 * nvimage: writes the default identity record into a file for nvwrite.
 */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "NqFd.h"
#include "eeprom_contents.h"

static const eeprom_contents_t eeprom_contents;

static void usage()
{
	printf("usage:  nvimage --outfile <filename> \n");
	printf("  where: <filename>  file to hold the binary contents being generated\n");
}

int main(int argc, char **argv)
{
	if (argc != 3 || strcmp(argv[1], "--outfile") != 0) {
		usage();
		return -1;
	}

	const char *name = argv[2];
	NqFd out(open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
	if (!out.valid()) {
		printf("error: couldn't open file: [%s]\n", name);
		usage();
		return -1;
	}

	uint8_t image[kEepromRecordSize];
	eepromContentsEncode(eeprom_contents, image);

	if (write(out.get(), image, sizeof(image)) != static_cast<ssize_t>(sizeof(image)) ||
	    out.release() != 0) {
		printf("error: couldn't write file: [%s]\n", name);
		return -1;
	}

	return 0;
}
