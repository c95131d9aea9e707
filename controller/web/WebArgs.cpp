/*
 * Looks up query arguments through libmicrohttpd and parses decimal numbers by hand with an
 * overflow check.
 */
#include "WebArgs.h"

#include <ctype.h>
#include <limits.h>

bool webQueryArg(struct MHD_Connection *connection, const char *key, std::string &value)
{
	const char *text = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, key);
	if (!text) {
		value.clear();
		return false;
	}
	value = text;
	return true;
}

bool webReadDecimal(const char *text, long long min, long long max, long long &value,
		    bool needDigits)
{
	const char *p = text;
	while (isspace((unsigned char)*p))
		p++;

	bool negative = false;
	if (*p == '+' || *p == '-')
		negative = *p++ == '-';

	/* Accumulate the magnitude unsigned so that LLONG_MIN still reads. */
	unsigned long long magnitude = 0;
	const unsigned long long limit = negative ? (unsigned long long)LLONG_MAX + 1 : LLONG_MAX;
	bool digits = false;
	for (; isdigit((unsigned char)*p); p++) {
		unsigned d = *p - '0';
		// With the positive limit 9223372036854775807 and magnitude 922337203685477580, d = 7
		// passes (limit - 7) / 10 = 922337203685477580, while d = 8 gives 922337203685477579 and
		// is refused.
		if (magnitude > (limit - d) / 10)
			return false;
		magnitude = magnitude * 10 + d;
		digits = true;
	}
	// Without digits the number is 0, which must then lie in [min, max].
	if (needDigits && !digits)
		return false;

	long long number;
	if (negative)
		number = magnitude == (unsigned long long)LLONG_MAX + 1 ? LLONG_MIN
									: -(long long)magnitude;
	else
		number = (long long)magnitude;

	if (number < min || number > max)
		return false;
	value = number;
	return true;
}
