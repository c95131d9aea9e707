/*
 * Builds argv from fuzz bytes: each NUL byte ends an argument and the input's end ends the last,
 * so empty input yields one empty argument.
 */
#include "ArgvInput.h"

ArgvInput::ArgvInput(const char *program, const uint8_t *data, size_t size, size_t maxArgs)
{
	words_.emplace_back(program);
	size_t start = 0;
	for (size_t i = 0; i <= size && words_.size() <= maxArgs; i++) {
		if (i == size || data[i] == '\0') {
			words_.emplace_back(reinterpret_cast<const char *>(data) + start,
					    i - start);
			start = i + 1;
		}
	}
	for (std::string &w : words_)
		argv_.push_back(&w[0]);
	argv_.push_back(nullptr);
}
