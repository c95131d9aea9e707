// SPDX-License-Identifier: GPL-2.0
/*
 * unitidput: writes the serial number.
 */
#include <memory>
#include <new>
#include <stdio.h>
#include <string.h>

#include "NqFd.h"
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

	std::unique_ptr<uint8_t[]> serial(new (std::nothrow) uint8_t[kEepromSerialSize]);
	if (!serial) {
		printf("error: couldn't malloc buffer.\n");
		return -1;
	}
	/* The stored field is NUL-padded and carries no terminator when full. */
	memset(serial.get(), 0, kEepromSerialSize);
	memcpy(serial.get(), argv[1], strnlen(argv[1], kEepromSerialSize));

	NqFd dev(eepromOpenOrReport());
	if (!dev.valid())
		return -1;

	ssize_t ret = eepromWrite(dev.get(), kEepromSerialOffset, serial.get(), kEepromSerialSize);
	if (ret != static_cast<ssize_t>(kEepromSerialSize)) {
		printf("error: eeprom write failed. return code = %u\n",
		       static_cast<unsigned int>(ret));
		return -1;
	}

	return 0;
}
