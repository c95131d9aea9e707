/* SPDX-License-Identifier: GPL-2.0 */
#ifndef ZOL_TOOLS_PHYS_WINDOW_H
#define ZOL_TOOLS_PHYS_WINDOW_H

#include <stddef.h>
#include <stdint.h>

/*
 * The 1 MiB window of physical memory around one address, mapped shared
 * from the memory device for as long as the object lives.
 */
class PhysWindow
{
public:
	static constexpr uint32_t kSize = 0x100000;

	PhysWindow(int memFd, uint32_t addr);
	~PhysWindow();

	PhysWindow(const PhysWindow &) = delete;
	PhysWindow &operator=(const PhysWindow &) = delete;

	bool isMapped() const { return base_ != nullptr; }

	/*
	 * The word at the address; every access through it is a single
	 * 32-bit load or store.  Null when the window is not mapped.
	 */
	volatile uint32_t *word() const { return word_; }

private:
	void *base_;
	volatile uint32_t *word_;
};

#endif /* ZOL_TOOLS_PHYS_WINDOW_H */
