/*
 * The XDC run time's console output and abort.
 */
#ifndef xdc_runtime_System_h
#define xdc_runtime_System_h

#include <xdc/std.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Prints to standard output, flushed at once. */
Int System_printf(CString fmt, ...) __attribute__((format(printf, 1, 2)));

/* Prints the text on standard error and ends the process (SIGABRT). */
Void System_abort(CString str) __attribute__((noreturn));

#ifdef __cplusplus
}
#endif

#endif
