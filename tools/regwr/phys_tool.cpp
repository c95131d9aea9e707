// SPDX-License-Identifier: GPL-2.0
#include "phys_tool.h"

#include <stdio.h>

#include "NqFd.h"
#include "PhysWindow.h"
#include "physaddr.h"

int physToolMain(int argc, char **argv, int words, void (*usage)(const char *prog),
		 PhysAccess access)
{
	if (argc < 1 + words) {
		usage(argv[0]);
		return -1;
	}

	int32_t addr = parseHexWord(argv[1]);
	int32_t data = words > 1 ? parseHexWord(argv[2]) : 0;
	if (!isValidPhysAddr(addr)) {
		printf("invalid addr [%s] specified.\n", argv[1]);
		usage(argv[0]);
		return -2;
	}

	NqFd us_fd(openMemDevice());
	if (!us_fd.valid()) {
		printf("could not open /dev/mem file.");
		return -3;
	}

	/* A window that does not map is as good as a device that does not open. */
	PhysWindow window(us_fd.get(), static_cast<uint32_t>(addr));
	if (!window.isMapped()) {
		printf("Could not open the mem file ");
		return -3;
	}

	access(static_cast<uint32_t>(addr), window.word(), static_cast<uint32_t>(data));
	return 0;
}
