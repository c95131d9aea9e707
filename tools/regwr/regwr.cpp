// SPDX-License-Identifier: GPL-2.0
/*
 * regwr: stores one 32-bit word at a physical address through the memory
 * device and shows the word before and after.
 */
#include <stdint.h>
#include <stdio.h>

#include "phys_tool.h"

static void usage(const char *prog)
{
	printf("Usage:   %s <addr> <data>\n", prog);
	printf("Example: %s 0x48180B10 0x00000003\n", prog);
}

static void WR_MEM_32(uint32_t addr, volatile uint32_t *virt_addr, uint32_t value)
{
	uint32_t before = *virt_addr;
	*virt_addr = value;
	uint32_t after = *virt_addr;

	printf("             BW Phy Addr : 0x%08x Data : 0x%08x\n", addr, before);
	printf("             AW Phy Addr : 0x%08x Data : 0x%08x\n", addr, after);
}

int main(int argc, char **argv)
{
	return physToolMain(argc, argv, 2, usage, WR_MEM_32);
}
