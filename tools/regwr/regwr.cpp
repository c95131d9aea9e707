// SPDX-License-Identifier: GPL-2.0
/*
 * regwr: stores one 32-bit word at a physical address through the memory
 * device and shows the word before and after.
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
	printf("Usage:   %s <addr> <data>\n", prog);
	printf("Example: %s 0x48180B10 0x00000003\n", prog);
}

/* False when the window could not be mapped; nothing was touched then. */
static bool WR_MEM_32(uint32_t addr, uint32_t value)
{
	PhysWindow window(us_fd.get(), addr);
	if (!window.isMapped()) {
		printf("Could not open the mem file ");
		return false;
	}

	virt_addr = window.word();
	uint32_t before = *virt_addr;
	*virt_addr = value;
	uint32_t after = *virt_addr;
	virt_addr = nullptr;

	printf("             BW Phy Addr : 0x%08x Data : 0x%08x\n", addr, before);
	printf("             AW Phy Addr : 0x%08x Data : 0x%08x\n", addr, after);
	return true;
}

int main(int argc, char **argv)
{
	if (argc < 3) {
		usage(argv[0]);
		return -1;
	}

	int32_t addr = parseHexWord(argv[1]);
	int32_t data = parseHexWord(argv[2]);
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
	if (!WR_MEM_32(static_cast<uint32_t>(addr), static_cast<uint32_t>(data)))
		return -3;

	return 0;
}
