/* Text from the board placed into an XML element. */
#ifndef XML_TEXT_H
#define XML_TEXT_H

#include <string>

/*
 * `text` as XML character data: "&", "<" and ">" become entities, and any
 * byte that is not printable ASCII (control bytes, and bytes of 0x80 and
 * above, which would not be valid UTF-8 on their own) becomes "?".  Plain
 * printable text comes back unchanged.
 */
std::string xmlEscape(const char *text);

#endif
