/*
 * One attribute file of the board model: the text a read shows and what a
 * write does with the text written, as the device's driver has them.
 */
#ifndef BOARD_ATTRIBUTE_H
#define BOARD_ATTRIBUTE_H

#include <stddef.h>

#include <functional>
#include <string>

struct Attribute {
	std::function<std::string()> show;
	/* Empty for a read-only attribute.  Returns 0 or a negative errno. */
	std::function<int(const std::string &text)> store;

	bool writable() const { return static_cast<bool>(store); }
};

/*
 * The text of one write(2) as a store sees it: up to a terminating NUL,
 * without the line feed that echo adds.
 */
std::string storeText(const char *buf, size_t len);

/* The kernel's kstrtol/kstrtoul: the whole text a number, or false. */
bool parseLong(const std::string &text, int base, long *value);

#endif
