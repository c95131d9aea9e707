// SPDX-License-Identifier: GPL-2.0
/*
 * fbprobe: opens a frame-buffer device node and keeps it open until the
 * process is killed.
 */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "nqPath.h"

static void usage(const char *prog)
{
	fprintf(stderr, "Usage:   %s <fb>\n", prog);
	fprintf(stderr, "Example: %s /dev/fb0\n", prog);
}

int main(int argc, char **argv)
{
	if (argc < 2) {
		usage(argv[0]);
		return 0;
	}

	int fd = open(nqPathResolve(argv[1]).c_str(), O_RDWR | O_CLOEXEC);
	if (fd <= 0) {
		fprintf(stderr, "error opening frame buffer node: %s\n", argv[1]);
		return -1;
	}

	/*
	 * The empty writes only touch the driver now and then; sleeping
	 * between them leaves the processor to the video pipeline.
	 */
	const char none = 0;
	for (;;) {
		/* Nothing to report: holding the node open is all we do. */
		ssize_t ignored = write(fd, &none, 0);
		(void)ignored;
		sleep(1);
	}
}
