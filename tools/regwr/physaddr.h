/* SPDX-License-Identifier: GPL-2.0 */
#ifndef ZOL_TOOLS_PHYSADDR_H
#define ZOL_TOOLS_PHYSADDR_H

#include <stdint.h>

/*
 * Reads a hexadecimal word as the device's C library does into a 32-bit
 * long: an optional "0x", digits up to the first non-hexadecimal
 * character, texts above 0x7FFFFFFF clamped to it, a leading minus giving
 * the two's complement; no digits reads as 0.
 */
int32_t parseHexWord(const char *text);

/*
 * An address the register tools will touch: not 0 or -1, and on a word
 * boundary, so that the 32-bit access never straddles the end of the
 * mapped window.
 */
bool isValidPhysAddr(int32_t addr);

/* Opens the memory device for word access; -1 when it cannot be opened. */
int openMemDevice();

#endif /* ZOL_TOOLS_PHYSADDR_H */
