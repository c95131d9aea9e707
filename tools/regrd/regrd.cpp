// SPDX-License-Identifier: GPL-2.0
/*
 * regrd: shows the 32-bit word at a physical address, read through the
 * memory device.
 */
#include <stdint.h>
#include <stdio.h>

#include "phys_tool.h"

static void usage(const char *prog)
{
	printf("Usage:   %s <addr>\n", prog);
	printf("Example: %s 0x48180B10\n", prog);
}

static void RD_MEM_32(uint32_t addr, volatile uint32_t *virt_addr, uint32_t)
{
	uint32_t value = *virt_addr;

	printf("             Phy Addr : 0x%08x Data : 0x%08x\n", addr, value);
}

int main(int argc, char **argv)
{
	return physToolMain(argc, argv, 1, usage, RD_MEM_32);
}
