/* Numbers typed as command arguments. */
#ifndef DECIMAL_ARG_H
#define DECIMAL_ARG_H

#include <string>

class DecimalArg
{
public:
	/*
	 * The leading decimal number of `text` as atoi reads it: blanks and
	 * a sign may come first, reading stops at the first non-digit, no
	 * digits give 0.  Values beyond int are clamped.
	 */
	static int lenient(const char *text);

	/*
	 * True when `word` is only decimal digits whose value lies in
	 * [lo..hi]; the value is stored in `value`.
	 */
	static bool strict(const std::string &word, int lo, int hi, int *value);
};

#endif
