// SPDX-License-Identifier: GPL-2.0
#include "image_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <string.h>

int imageFileOpen(int argc, char **argv, const char *option, int flags, void (*usage)())
{
	// The command line must have exactly two arguments, and the first must equal option.
	if (argc != 3 || strcmp(argv[1], option) != 0) {
		usage();
		return -1;
	}

	// The 0644 mode only has an effect when flags include O_CREAT.
	int fd = open(argv[2], flags | O_CLOEXEC, 0644);
	if (fd < 0) {
		printf("error: couldn't open file: [%s]\n", argv[2]);
		usage();
	}
	return fd;
}
