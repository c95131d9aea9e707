/* SPDX-License-Identifier: GPL-2.0 */
/*
 * The run that regwr and regrd share: one 32-bit word of physical memory,
 * reached through the memory device's 1 MiB window around it.
 */
#ifndef ZOL_TOOLS_PHYS_TOOL_H
#define ZOL_TOOLS_PHYS_TOOL_H

#include <stdint.h>

/*
 * What a register tool does with its word: the loads and stores it makes
 * through @virt_addr, which points at @addr inside the mapped window, and
 * the lines it prints.  @data is the data word of a tool that takes one.
 */
typedef void (*PhysAccess)(uint32_t addr, volatile uint32_t *virt_addr, uint32_t data);

/*
 * A register tool's run from its command line to its exit status.  Fewer
 * than @words arguments (the address, then the data word of a tool that
 * writes) print @usage: -1.  A refused address prints "invalid addr [text]
 * specified." and @usage: -2.  A memory device that does not open, or a
 * window that does not map, prints why: -3, and nothing is touched.
 * Otherwise @access has made its accesses: 0.
 */
int physToolMain(int argc, char **argv, int words, void (*usage)(const char *prog),
		 PhysAccess access);

#endif /* ZOL_TOOLS_PHYS_TOOL_H */
