// SPDX-License-Identifier: GPL-2.0
/*
 * chardev PATH [CMD ARG]: opens a character device, optionally makes one
 * ioctl on it and prints its result, and closes it again.  The test
 * kernel's user space has no other way to make an ioctl.
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
	int fd;
	int ret;

	if (argc != 2 && argc != 4) {
		fprintf(stderr, "usage: chardev PATH [CMD ARG]\n");
		return 2;
	}
	fd = open(argv[1], O_RDWR | O_CLOEXEC);
	if (fd < 0) {
		perror(argv[1]);
		return 1;
	}
	if (argc == 4) {
		ret = ioctl(fd, strtoul(argv[2], NULL, 0), strtoul(argv[3], NULL, 0));
		printf("ioctl %d\n", ret);
	}
	close(fd);
	return 0;
}
