// SPDX-License-Identifier: GPL-2.0
/*
 * hwaddrput: writes the first and, optionally, the second MAC address.
 */
#include <memory>
#include <new>
#include <stdio.h>
#include <unistd.h>

#include "eeprom_contents.h"
#include "eeprom_device.h"

static void usage(const char *prog)
{
	printf("usage: %s  <mac1> [<mac2>]\n", prog);
	printf("  where: <mac1>  is the mac address in the form of AA:BB:CC:DD:EE:FF\n");
	printf("         <mac2>  is optional.\n");
}

static bool parseMac(const char *text, uint8_t *mac)
{
	// The fields are unsigned int because that is what %x stores. Only the low byte is kept, so
	// "1FF" becomes 0xFF.
	unsigned int field[kEepromMacSize];

	if (sscanf(text, "%x:%x:%x:%x:%x:%x", &field[0], &field[1], &field[2], &field[3], &field[4],
		   &field[5]) != static_cast<int>(kEepromMacSize))
		return false;

	for (size_t i = 0; i < kEepromMacSize; i++)
		mac[i] = field[i] & 0xff;
	return true;
}

int main(int argc, char **argv)
{
	const char *prog = argc > 0 ? argv[0] : "hwaddrput";

	// The tool takes one address or two, and nothing else.
	if (argc < 2 || argc > 3) {
		usage(prog);
		return -1;
	}

	// mac2 is allocated even when only one address is given, which keeps the parse loop uniform.
	std::unique_ptr<uint8_t[]> mac1(new (std::nothrow) uint8_t[kEepromMacSize]);
	std::unique_ptr<uint8_t[]> mac2(new (std::nothrow) uint8_t[kEepromMacSize]);
	if (!mac1 || !mac2) {
		printf("error: couldn't malloc buffers.\n");
		return -1;
	}

	/* Both addresses are checked first so that a bad one leaves the board untouched. */
	for (int i = 1; i < argc; i++) {
		if (!parseMac(argv[i], i == 1 ? mac1.get() : mac2.get())) {
			printf("error: invalid mac address [%s]\n", argv[i]);
			return -1;
		}
	}

	// mac1 at offset 24 and mac2 at offset 30 are written as two separate stores.
	if (!eepromStore(kEepromMac1Offset, mac1.get(), kEepromMacSize, "mac1"))
		return -1;

	sleep(1);

	// mac2 is written only when a second address was given. If this store fails, mac1 has already
	// been written.
	if (argc == 3 && !eepromStore(kEepromMac2Offset, mac2.get(), kEepromMacSize, "mac2"))
		return -1;

	return 0;
}
