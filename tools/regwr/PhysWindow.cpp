// SPDX-License-Identifier: GPL-2.0
#include "PhysWindow.h"

#include <sys/mman.h>
#include <sys/types.h>

PhysWindow::PhysWindow(int memFd, uint32_t addr) : base_(nullptr), word_(nullptr)
{
	// The address is rounded down to a 1 MiB boundary: 0x48180B10 maps from 0x48100000, and its
	// word sits at offset 0x80B10.
	const uint32_t start = addr & ~(kSize - 1);
	void *base = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, memFd,
			  static_cast<off_t>(start));
	// On failure, base_ and word_ both stay null, so isMapped reports false.
	if (base == MAP_FAILED)
		return;

	base_ = base;
	word_ = reinterpret_cast<volatile uint32_t *>(static_cast<uint8_t *>(base) +
						      (addr & (kSize - 1)));
}

PhysWindow::~PhysWindow()
{
	if (base_)
		munmap(base_, kSize);
}
