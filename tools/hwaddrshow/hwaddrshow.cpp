// SPDX-License-Identifier: GPL-2.0
/*
 * hwaddrshow: prints both MAC addresses.
 */
#include <stdio.h>

#include "eeprom_contents.h"
#include "eeprom_device.h"

int main(int argc, char **argv)
{
	const char *prog = argc > 0 ? argv[0] : "hwaddrshow";

	// The tool accepts no arguments at all.
	if (argc != 1) {
		printf("usage: %s \n", prog);
		return -1;
	}

	// A single read covers both addresses: mac1 at offset 24 and mac2 directly after it at 30,
	// twelve bytes in all.
	constexpr size_t size = 2 * kEepromMacSize;
	std::unique_ptr<uint8_t[]> buf = eepromBuffer(size);
	if (!buf || !eepromLoad(kEepromMac1Offset, buf.get(), size))
		return -1;

	const uint8_t *m = buf.get();
	printf("mac1: %02X:%02X:%02X:%02X:%02X:%02X\n", m[0], m[1], m[2], m[3], m[4], m[5]);
	printf("mac2: %02X:%02X:%02X:%02X:%02X:%02X\n", m[6], m[7], m[8], m[9], m[10], m[11]);

	return 0;
}
