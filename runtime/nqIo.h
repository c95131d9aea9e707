/* Descriptor I/O of the OS layer that rides out signals. */
#ifndef NQ_IO_H
#define NQ_IO_H

#include <stddef.h>
#include <sys/types.h>

/* One read(2), repeated while a signal interrupts it before any byte. */
ssize_t nqIoRead(int fd, void *buf, size_t size);

/* One write(2), repeated while a signal interrupts it before any byte. */
ssize_t nqIoWrite(int fd, const void *buf, size_t size);

/* Writes all `size` bytes; false on an error or a write that takes none. */
bool nqIoWriteAll(int fd, const void *buf, size_t size);

#endif
