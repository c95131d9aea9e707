/* Reading the arguments of a request: query values and decimal numbers. */
#ifndef WEB_ARGS_H
#define WEB_ARGS_H

#include <string>

#include <microhttpd.h>

/*
 * The value of the query argument `key`.  An argument given without "="
 * has no value and counts as absent, like one that is not given: false,
 * and `value` is emptied.
 */
bool webQueryArg(struct MHD_Connection *connection, const char *key, std::string &value);

/*
 * Reads `text` the way strtol reads base 10 (leading blanks, a sign, then
 * digits; whatever follows is ignored; no digits read as 0) and checks the
 * result against [min, max] before anyone narrows it.  False, with `value`
 * untouched, when the number is out of range or does not fit in 64 bits,
 * and, with `needDigits`, when there are no digits at all.
 */
bool webReadDecimal(const char *text, long long min, long long max, long long &value,
		    bool needDigits = false);

#endif
