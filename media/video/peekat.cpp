/* Bring-up diagnostic: one word of physical memory through "/dev/mem". */
#include "video/ilclient.h"

#include "nqPath.h"

#include <fcntl.h>
#include <inttypes.h>
#include <stdio.h>
#include <sys/mman.h>
#include <unistd.h>

// Maps the 1 MiB-aligned window that contains addr; for example, 0x00123456 gives base 0x00100000
// and offset 0x23456.
void peekat(unsigned addr)
{
	const size_t window = 0x100000;
	const off_t base = addr & ~static_cast<unsigned>(window - 1);

	std::string path = nqPathResolve("/dev/mem");
	int fd = open(path.c_str(), O_RDONLY | O_SYNC | O_CLOEXEC);
	if (fd < 0) {
		perror("open(/dev/mem)");
		return;
	}
	void *map = mmap(nullptr, window, PROT_READ, MAP_SHARED, fd, base);
	// The mapping stays valid after its descriptor is closed, so the descriptor is closed straight
	// after mmap.
	close(fd);
	if (map == MAP_FAILED) {
		perror("mmap(/dev/mem)");
		return;
	}
	auto *word =
		reinterpret_cast<volatile uint32_t *>(static_cast<uint8_t *>(map) + (addr - base));
	printf("*** Physical Addr: 0x%08X Virtual Addr: 0x%08" PRIXPTR " Data: 0x%08X\n", addr,
	       reinterpret_cast<uintptr_t>(word), *word);
	munmap(map, window);
}
