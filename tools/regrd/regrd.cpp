// SPDX-License-Identifier: GPL-2.0
/*
 * regrd: shows the 32-bit word at a physical address, read through the
 * memory device.
 */
#include <stdint.h>
#include <stdio.h>

#include "NqFd.h"
#include "PhysWindow.h"
#include "physaddr.h"

static NqFd us_fd;
static volatile uint32_t *virt_addr;

static void usage(const char *prog)
{
	printf("Usage:   %s <addr>\n", prog);
	printf("Example: %s 0x48180B10\n", prog);
}

/* False when the window could not be mapped; nothing was read then. */
static bool RD_MEM_32(uint32_t addr)
{
	PhysWindow window(us_fd.get(), addr);
	if (!window.isMapped()) {
		printf("Could not open the mem file ");
		return false;
	}

	virt_addr = window.word();
	uint32_t value = *virt_addr;
	virt_addr = nullptr;

	printf("             Phy Addr : 0x%08x Data : 0x%08x\n", addr, value);
	return true;
}

int main(int argc, char **argv)
{
	if (argc < 2) {
		usage(argv[0]);
		return -1;
	}

	int32_t addr = parseHexWord(argv[1]);
	if (!isValidPhysAddr(addr)) {
		printf("invalid addr [%s] specified.\n", argv[1]);
		usage(argv[0]);
		return -2;
	}

	us_fd.reset(openMemDevice());
	if (!us_fd.valid()) {
		printf("could not open /dev/mem file.");
		return -3;
	}

	/* A window that does not map is as good as a device that does not open. */
	if (!RD_MEM_32(static_cast<uint32_t>(addr)))
		return -3;

	return 0;
}
