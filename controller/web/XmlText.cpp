/*
 * Walks the NUL-terminated text byte by byte and appends an entity, the byte itself or '?' to a
 * new string, which it returns.
 */
#include "XmlText.h"

std::string xmlEscape(const char *text)
{
	std::string out;
	for (const unsigned char *p = (const unsigned char *)text; *p; p++) {
		switch (*p) {
		case '&':
			out += "&amp;";
			break;
		case '<':
			out += "&lt;";
			break;
		case '>':
			out += "&gt;";
			break;
		default:
			out += *p >= 0x20 && *p < 0x7f ? (char)*p : '?';
			break;
		}
	}
	return out;
}
