/*
 * lenient clamps the long from strtol to int; strict accepts plain digits only, so a sign or a
 * blank fails.
 */
#include "DecimalArg.h"

#include <climits>
#include <stdlib.h>

int DecimalArg::lenient(const char *text)
{
	long value = strtol(text, nullptr, 10);

	if (value > INT_MAX)
		return INT_MAX;
	if (value < INT_MIN)
		return INT_MIN;
	return static_cast<int>(value);
}

bool DecimalArg::strict(const std::string &word, int lo, int hi, int *value)
{
	long v = 0;

	if (word.empty())
		return false;
	for (char c : word) {
		if (c < '0' || c > '9')
			return false;
		v = v * 10 + (c - '0');
		// Stopping as soon as v passes hi keeps v from overflowing on a long run of digits; e.g.
		// hi 64 rejects "100" at its third digit.
		if (v > hi)
			return false;
	}
	if (v < lo)
		return false;
	*value = static_cast<int>(v);
	return true;
}
