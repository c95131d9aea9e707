// SPDX-License-Identifier: GPL-2.0
/*
 * unitidshow: prints the serial number.
 */
#include <ctype.h>
#include <stdio.h>

#include "eeprom_contents.h"
#include "eeprom_device.h"

int main(int argc, char **argv)
{
	const char *prog = argc > 0 ? argv[0] : "unitidshow";

	if (argc != 1) {
		printf("usage: %s \n", prog);
		return -1;
	}

	std::unique_ptr<uint8_t[]> serial = eepromBuffer(kEepromSerialSize);
	if (!serial || !eepromLoad(kEepromSerialOffset, serial.get(), kEepromSerialSize))
		return -1;

	/* Padding and other unprintable bytes are skipped, not taken as the end. */
	printf("\nserialnum: ");
	for (size_t i = 0; i < kEepromSerialSize; i++) {
		if (isprint(serial[i]))
			putchar(serial[i]);
	}
	printf("\n\n");

	return 0;
}
