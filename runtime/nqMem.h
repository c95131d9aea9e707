/* Tracked allocation of the runtime's records. */
#ifndef NQ_MEM_H
#define NQ_MEM_H

/*
 * Chooses the allocator mode once per process: unmanaged (zeroed blocks of
 * the system allocator) or, with `manageHeap`, the tracked heap of ten size
 * classes.  Any allocation before the first call fixes the unmanaged mode.
 */
int nqMemInit(int manageHeap, int clearBlock);

void *nqMalloc(unsigned size);
/* The same as nqMalloc. */
void *nqZalloc(unsigned size);
/* Null returns 0; foreign and doubly freed blocks are reported and ignored. */
int nqFree(void *p);
void *nqRealloc(void *p, unsigned size);

/* Size class for `size` in managed mode, else 0xFFFF (also for large blocks). */
unsigned short nqMemGetType(unsigned size);
/* The largest class block size, 34816. */
int nqMemGetMaxSize();
/* Managed mode: counts the bytes each thread holds. */
void nqMemEnableWatch();
void nqMemSetDebug(int value);
int nqMemGetDebug();

#endif
