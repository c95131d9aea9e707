/* Diagnostic lines of the OS layer: time stamps and the files in /var/log. */
#ifndef NQ_DIAG_H
#define NQ_DIAG_H

#include <stddef.h>

/* Diagnostic lines are cut to this many bytes, terminator included. */
constexpr size_t NQ_DIAG_LINE = 512;

/* Writes the local "MM/DD hh:mm:ss.cc" of now into `out`. */
void nqDiagStamp(char *out, size_t size);

/* The host path of the device file `name` in "/var/log". */
void nqDiagLogPath(char *out, size_t size, const char *name);

#endif
