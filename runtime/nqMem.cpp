/*
 * Gives the runtime one process-wide allocator whose mode is fixed on first use. In unmanaged mode
 * it forwards to calloc, free and realloc. In managed mode each block carries a 16-byte Header:
 * requests up to 34816 bytes come from ten size classes with per-class free lists, and larger ones
 * come straight from malloc. Each managed entry point takes the heap lock through HeapHold and
 * then calls allocLocked, freeLocked or reallocLocked. These keep per-class counters and, once
 * enabled, per-thread byte totals in the watch slots. The header's magic, state and class word let
 * a free refuse foreign and already freed blocks.
 */
#include "nqMem.h"

#include <atomic>
#include <inttypes.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "nqMutex.h"
#include "nqThread.h"

namespace
{

// A class block is malloc'd at its class's full size plus the header, so a freed block can serve
// any later request of that class; classFor picks the first class that fits, e.g. 500 bytes goes
// to class 2 (512), and 34817 to no class (a large block).
constexpr int kClassCount = 10;
constexpr unsigned kClassSizes[kClassCount] = { 48,   128,   512,   1024,  2304,
						4352, 10240, 18432, 26624, 34816 };
constexpr unsigned short kLargeType = 0xFFFF;
constexpr int kWatchSlots = 200;

constexpr uint16_t kMagic = 0x4D34;
/* Class word: class index, bit 31 while a pool block is in use; 0 for large. */
constexpr uint32_t kInUse = 0x80000000u;

/*
 * The 16 bytes before every managed block.  A free pool block keeps its
 * header whole (the state says it is free) and carries the free-list link
 * in its first bytes, which holds a pointer of any width; so a second free
 * is recognised in every class, class 0 included.
 */
struct Header {
	// Checked first by free and realloc; a block without it was not handed out here and is refused
	// without being touched further.
	uint16_t magic;
	uint16_t state;
	uint32_t classWord;
	// The allocating thread; watch totals are charged to it and credited back to it, whichever
	// thread frees.
	int32_t allocTid;
	int32_t freeTid;
};
static_assert(sizeof(Header) == 16, "block header is 16 bytes");

constexpr uint16_t kStateUsed = 0;
constexpr uint16_t kStateFree = 0x4652;

// Per-class free list and counters; freeList is a chain threaded through the user areas of freed
// blocks, so the most recently freed block is the next one handed out.
struct ClassStats {
	Header *freeList;
	// Blocks ever taken from malloc for this class, while allocations counts every handout, reuse
	// included.
	unsigned fromSystem;
	unsigned allocations;
	unsigned inUse;
	// Smallest and largest requested size seen, and bytes sums requested sizes rather than class
	// sizes.
	unsigned smallest;
	unsigned largest;
	uint64_t bytes;
};

struct WatchSlot {
	int tid;
	long bytes;
};

struct Heap {
	unsigned sizes[kClassCount];
	ClassStats classes[kClassCount];
	// The bound a free checks the header's class index against before it touches any class list.
	int classCount;
	NqMutex_s *lock;
	int debug;
	unsigned largeOutstanding;
	unsigned largeAllocated;
	uint64_t largeBytes;
	bool watch;
	int watchHighest;
	WatchSlot watchSlots[kWatchSlots];
};

std::atomic<bool> initialised{ false };
// managed becomes true only when nqMemInit obtained a heap from calloc; until then every entry
// point uses the system allocator.
bool managed = false;
bool clearBlocks = false;
Heap *heap = nullptr;

void initUnmanaged()
{
	// Any allocator use before nqMemInit sets the flag, after which nqMemInit refuses and the
	// process stays unmanaged.
	if (!initialised)
		initialised = true;
}

/* The heap lock; absent only while nqMemInit creates it. */
class HeapHold
{
public:
	// Locks with timeout -1, so a blocked caller waits indefinitely and the mutex writes its
	// excessive-wait reports meanwhile.
	HeapHold() : lock_(heap->lock)
	{
		if (lock_)
			nqMutexLockDebug(lock_, -1, __FILE__, __LINE__, __func__, "");
	}
	~HeapHold()
	{
		if (lock_)
			nqMutexUnlock(lock_);
	}

private:
	NqMutex_s *lock_;
};

// A zero size maps to class 0.
int classFor(unsigned size)
{
	for (int i = 0; i < kClassCount; i++) {
		if (size <= kClassSizes[i])
			return i;
	}
	return -1;
}

void *userArea(Header *h)
{
	return h + 1;
}

Header *headerOf(void *p)
{
	return static_cast<Header *>(p) - 1;
}

// memcpy reads the link out of the user bytes without treating them as a pointer object.
Header *freeLink(Header *h)
{
	Header *next;
	memcpy(&next, userArea(h), sizeof(next));
	return next;
}

void setFreeLink(Header *h, Header *next)
{
	memcpy(userArea(h), &next, sizeof(next));
}

uintptr_t address(const void *p)
{
	return reinterpret_cast<uintptr_t>(p);
}

void watchAdd(int tid, long bytes)
{
	// Slots are searched up to watchHighest inclusive, and a slot keeps its tid once assigned, so
	// each thread keeps one slot for good.
	int slot = -1;
	for (int i = 0; i <= heap->watchHighest; i++) {
		if (heap->watchSlots[i].tid == tid) {
			slot = i;
			break;
		}
	}
	if (slot < 0) {
		// Refuses a new thread once slot 199, the last one, has been taken; up to that point the
		// new thread gets the first slot whose tid is 0.
		if (heap->watchHighest > kWatchSlots - 2) {
			printf("nqMemTrackNewUsage -Exceeded thread tracking count");
			return;
		}
		for (int i = 0; i <= heap->watchHighest + 1; i++) {
			if (heap->watchSlots[i].tid == 0) {
				slot = i;
				break;
			}
		}
		heap->watchSlots[slot].tid = tid;
		heap->watchSlots[slot].bytes = 0;
		if (slot > heap->watchHighest)
			heap->watchHighest = slot;
	}
	heap->watchSlots[slot].bytes += bytes;
}

void watchRemove(int tid, long bytes)
{
	for (int i = 0; i <= heap->watchHighest; i++) {
		if (heap->watchSlots[i].tid != tid)
			continue;
		// The thread's slot keeps its tid even when its total reaches zero.
		heap->watchSlots[i].bytes -= bytes;
		if (heap->watchSlots[i].bytes < 0)
			printf("nqMemTrackDeleteUsage - usage < 0 for %s, deleting task was %s",
			       nqThreadName(tid), nqThreadName(nqThreadIdSelf()));
		return;
	}
}

void *allocLocked(unsigned size)
{
	int self = nqThreadIdSelf();
	// A zero-byte request is only reported; it still receives a class 0 block.
	if (size == 0)
		printf("nqMallocByHeap - Zero alloc (Task=%s)\n", nqThreadName(self));

	int cls = classFor(size);
	if (cls < 0) {
		// Large blocks have class word 0 and take exactly size plus header from malloc; they are
		// counted but not watched.
		Header *h = static_cast<Header *>(malloc(size_t(size) + sizeof(Header)));
		if (!h) {
			printf("nqMem.nqMallocByHeap - Error (Task=%s)\n", nqThreadName(self));
			return nullptr;
		}
		*h = Header{ kMagic, kStateUsed, 0, self, 0 };
		heap->largeOutstanding++;
		heap->largeAllocated++;
		heap->largeBytes += size;
		if (clearBlocks)
			memset(userArea(h), 0, size);
		return userArea(h);
	}

	ClassStats &stats = heap->classes[cls];
	Header *h = stats.freeList;
	if (h) {
		// Reuses the head of the free list; the header rewrite below replaces its free state and
		// the old free-thread id.
		stats.freeList = freeLink(h);
	} else {
		h = static_cast<Header *>(malloc(size_t(kClassSizes[cls]) + sizeof(Header)));
		if (!h) {
			printf("nqMem.nqMallocByHeap - Error (Task=%s)\n", nqThreadName(self));
			return nullptr;
		}
		stats.fromSystem++;
	}
	*h = Header{ kMagic, kStateUsed, kInUse | static_cast<uint32_t>(cls), self, 0 };
	// Charges the class size plus header, e.g. a 100-byte request lands in class 1 and charges 128
	// + 16 = 144 bytes.
	if (heap->watch)
		watchAdd(self, long(kClassSizes[cls]) + long(sizeof(Header)));

	stats.allocations++;
	stats.inUse++;
	// smallest starts at 0 from calloc, so the first allocation seeds it instead of comparing
	// against 0.
	if (stats.allocations == 1 || size < stats.smallest)
		stats.smallest = size;
	if (size > stats.largest)
		stats.largest = size;
	stats.bytes += size;

	// Clears the whole class block, not just the requested bytes.
	if (clearBlocks)
		memset(userArea(h), 0, kClassSizes[cls]);
	return userArea(h);
}

void reportDoubleFree(Header *h)
{
	printf("nqFree - Block %08" PRIXPTR
	       " already deleted (Creator=%s) (Deleted by=%s) (CurrentTask=%s)\n",
	       address(h), nqThreadName(h->allocTid), nqThreadName(h->freeTid),
	       nqThreadName(nqThreadIdSelf()));
}

/* 0 when the block was released; -1 for a block that is not ours to free. */
int freeLocked(void *p)
{
	Header *h = headerOf(p);
	int self = nqThreadIdSelf();

	// The order matters: the magic check comes first because the other fields mean nothing in a
	// foreign block, and the free state is checked before the class word is read.
	if (h->magic != kMagic) {
		printf("nqFree - Delete invalid block %08" PRIXPTR " (Task=%s)\n", address(h),
		       nqThreadName(self));
		return -1;
	}
	if (h->state == kStateFree) {
		reportDoubleFree(h);
		return -1;
	}
	if (h->classWord == 0) {
		/* A later free of the same address then most likely finds no magic. */
		h->magic = 0;
		free(h);
		heap->largeOutstanding--;
		return 0;
	}
	// A class block that lacks the in-use bit is also treated as already freed.
	if (!(h->classWord & kInUse)) {
		reportDoubleFree(h);
		return -1;
	}

	int cls = static_cast<int>(h->classWord & ~kInUse);
	if (cls >= heap->classCount) {
		printf("nqFree - BlockSize too large (%d >= %d) (CurrentTask=%s)\n", cls,
		       heap->classCount, nqThreadName(self));
		return -1;
	}
	// Drops the in-use bit but keeps the class index; the free state marks the block so that a
	// second free is reported.
	h->classWord = static_cast<uint32_t>(cls);
	h->freeTid = self;
	h->state = kStateFree;
	if (heap->watch)
		watchRemove(h->allocTid, long(kClassSizes[cls]) + long(sizeof(Header)));

	ClassStats &stats = heap->classes[cls];
	// The link overwrites the first pointer-width bytes of the user area, which even the 48-byte
	// class 0 can hold.
	setFreeLink(h, stats.freeList);
	stats.freeList = h;
	stats.inUse--;
	return 0;
}

void *reallocLocked(void *p, unsigned size)
{
	Header *h = headerOf(p);
	if (h->magic != kMagic) {
		printf("nqFree - Delete invalid block %08" PRIXPTR " (Task=%s)\n", address(h),
		       nqThreadName(nqThreadIdSelf()));
		return nullptr;
	}
	if (h->state == kStateFree || (h->classWord && !(h->classWord & kInUse))) {
		reportDoubleFree(h);
		return nullptr;
	}
	if (h->classWord == 0) {
		/* The system knows a large block's size and carries its content over. */
		Header *moved = static_cast<Header *>(realloc(h, size_t(size) + sizeof(Header)));
		if (!moved) {
			printf("nqMem.nqMallocByHeap - Error (Task=%s)\n",
			       nqThreadName(nqThreadIdSelf()));
			return nullptr;
		}
		// Adds the new size to largeBytes; the outstanding and allocated counts stay unchanged
		// because it is the same logical block.
		heap->largeBytes += size;
		return userArea(moved);
	}

	int cls = static_cast<int>(h->classWord & ~kInUse);
	int wanted = classFor(size);
	// A size that fits the current class or a smaller one keeps the block in place: a 512-byte
	// class block resized to 300 or to 40 bytes comes back unchanged.
	if (wanted >= 0 && wanted <= cls)
		return p;

	// Growing past the class, e.g. from 512 to 600 bytes, allocates anew, copies the old class
	// size (never more than the new block holds) and then frees the old block; if the allocation
	// fails, the old block is left intact.
	void *q = allocLocked(size);
	if (!q)
		return nullptr;
	memcpy(q, p, kClassSizes[cls]);
	freeLocked(p);
	return q;
}

} /* namespace */

int nqMemInit(int manageHeap, int clearBlock)
{
	if (initialised) {
		printf("nqMemInit: already initialized, managHeap=%d, clearMem=%d\n",
		       managed ? 1 : 0, clearBlocks ? 1 : 0);
		return -1;
	}

	if (manageHeap) {
		// If calloc fails, managed stays false and the call still returns 0 in unmanaged mode.
		Heap *h = static_cast<Heap *>(calloc(1, sizeof(Heap)));
		if (h) {
			for (int i = 0; i < kClassCount; i++)
				h->sizes[i] = kClassSizes[i];
			h->classCount = kClassCount;
			// -1 means that no watch slot is in use yet.
			h->watchHighest = -1;
			heap = h;
			managed = true;
		}
	}
	clearBlocks = clearBlock != 0;
	initialised = true;

	/* The lock's own record comes from the heap it guards. */
	if (managed)
		heap->lock = nqMutexCreate();
	return 0;
}

void *nqMalloc(unsigned size)
{
	initUnmanaged();
	// Unmanaged blocks come from calloc and so are always zeroed.
	if (!managed)
		return calloc(1, size);
	HeapHold hold;
	return allocLocked(size);
}

void *nqZalloc(unsigned size)
{
	// Blocks are zeroed only where nqMalloc zeroes them: always in unmanaged mode, and in managed
	// mode only when nqMemInit was given clearBlock.
	return nqMalloc(size);
}

int nqFree(void *p)
{
	if (!p)
		return 0;
	initUnmanaged();
	if (!managed) {
		free(p);
		return 0;
	}
	HeapHold hold;
	return freeLocked(p);
}

void *nqRealloc(void *p, unsigned size)
{
	initUnmanaged();
	if (!managed)
		return realloc(p, size);
	// The null and zero-size cases go through nqMalloc and nqFree, which take the heap lock
	// themselves, before this function takes it.
	if (!p)
		return nqMalloc(size);
	if (size == 0) {
		nqFree(p);
		return nullptr;
	}
	HeapHold hold;
	return reallocLocked(p, size);
}

unsigned short nqMemGetType(unsigned size)
{
	if (!initialised || !managed)
		return kLargeType;
	int cls = classFor(size);
	return cls < 0 ? kLargeType : static_cast<unsigned short>(cls);
}

int nqMemGetMaxSize()
{
	// The same in both modes.
	return static_cast<int>(kClassSizes[kClassCount - 1]);
}

void nqMemEnableWatch()
{
	if (!initialised || !managed)
		return;
	HeapHold hold;
	if (heap->watch)
		return;
	// Slots are cleared only on the first enable; enabling again keeps the running totals.
	memset(heap->watchSlots, 0, sizeof(heap->watchSlots));
	heap->watchHighest = -1;
	heap->watch = true;
}

void nqMemSetDebug(int value)
{
	if (!initialised || !managed)
		return;
	HeapHold hold;
	heap->debug = value;
}

int nqMemGetDebug()
{
	if (!initialised || !managed)
		return 0;
	HeapHold hold;
	return heap->debug;
}
