/* Formatted printing of the OS layer. */
#ifndef NQ_PRINT_H
#define NQ_PRINT_H

/* The most nqFdPrintf formats, terminator included. */
constexpr int NQ_FD_PRINTF_SIZE = 1024;

/* Prints to standard output; vfprintf's result. */
int nqPrintf(const char *format, ...) __attribute__((format(printf, 1, 2)));

/* Formats at most NQ_FD_PRINTF_SIZE - 1 bytes and writes them to `fd` once; the write's result. */
int nqFdPrintf(int fd, const char *format, ...) __attribute__((format(printf, 2, 3)));

#endif
