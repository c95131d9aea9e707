// SPDX-License-Identifier: GPL-2.0
/*
 * nvpeek: hex-dumps a range of the EEPROM.
 */
#include <stdio.h>

#include "eeprom_device.h"

static void usage()
{
	printf("usage:  nvpeek  <offset>  <bytes-to-read>\n");
	printf("  where: <offset>        is in range of [0x0000 .. 0x7FFF] (hex)\n");
	printf("  where: <bytes-to-read> is in range of [0x0001 .. 0x8000] (hex)\n");
}

int main(int argc, char **argv)
{
	if (argc != 3) {
		usage();
		return -1;
	}

	unsigned int offset;
	unsigned int count;
	// The literal "0x" prefix is required: "10" fails to scan and "0x10" reads as 16. A count of
	// zero is rejected. The ranges shown in the usage text are not checked.
	if (sscanf(argv[1], "0x%x", &offset) != 1 || sscanf(argv[2], "0x%x", &count) != 1 ||
	    count == 0) {
		printf("error: couldn't scan either <offset> or <bytes-to-read>\n");
		return -1;
	}

	printf("reading from offset=0x%04X, bytes=0x%04X\n", offset, count);

	std::unique_ptr<uint8_t[]> buf = eepromBuffer(count);
	if (!buf || !eepromLoad(offset, buf.get(), count))
		return -1;

	for (unsigned int i = 0; i < count; i++) {
		if (i % 16 == 0)
			printf("\n%04X: ", offset + i);
		printf("%02X ", buf[i]);
	}
	printf("\n\n");

	return 0;
}
