/*
 * The XDC run time's console: standard output, and abort on standard error.
 */
#include <xdc/runtime/System.h>

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

extern "C" {

Int System_printf(CString fmt, ...)
{
	va_list ap;
	va_start(ap, fmt);
	int n = vprintf(fmt, ap);
	va_end(ap);
	fflush(stdout);
	return n;
}

Void System_abort(CString str)
{
	fflush(stdout);
	if (str)
		fputs(str, stderr);
	fflush(stderr);
	abort();
}

} // extern "C"
