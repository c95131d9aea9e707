/*
 * Implements the text helpers that attribute stores use: trimming a write to what a store sees,
 * and strict whole-text number parsing.
 */
#include "Attribute.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

std::string storeText(const char *buf, size_t len)
{
	const void *nul = memchr(buf, '\0', len);
	if (nul)
		len = static_cast<const char *>(nul) - buf;
	std::string text(buf, len);
	if (!text.empty() && text.back() == '\n')
		text.pop_back();
	return text;
}

bool parseLong(const std::string &text, int base, long *value)
{
	// Leading blanks are refused, which strtol alone would skip.
	if (text.empty() || text[0] == ' ' || text[0] == '\t')
		return false;
	errno = 0;
	char *end = nullptr;
	long v = strtol(text.c_str(), &end, base);
	if (errno || end == text.c_str() || *end != '\0')
		return false;
	*value = v;
	return true;
}
