// SPDX-License-Identifier: GPL-2.0
/*
 * unitidput: writes the serial number.
 */
#include <stdio.h>
#include <string.h>

#include "eeprom_contents.h"
#include "eeprom_device.h"

static void usage(const char *prog)
{
	printf("usage: %s  <serial#>\n", prog);
	printf("  where: <serial#>  is the serial number in ascii with a max length of 16\n");
}

int main(int argc, char **argv)
{
	const char *prog = argc > 0 ? argv[0] : "unitidput";

	if (argc != 2) {
		usage(prog);
		return -1;
	}

	std::unique_ptr<uint8_t[]> serial = eepromBuffer(kEepromSerialSize);
	if (!serial)
		return -1;
	/* The stored field is NUL-padded and carries no terminator when full. */
	memset(serial.get(), 0, kEepromSerialSize);
	memcpy(serial.get(), argv[1], strnlen(argv[1], kEepromSerialSize));

	return eepromStore(kEepromSerialOffset, serial.get(), kEepromSerialSize) ? 0 : -1;
}
