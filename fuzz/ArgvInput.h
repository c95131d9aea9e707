// A command line from fuzz bytes: the arguments are the NUL-separated
// pieces of the input, after the program's own name.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

class ArgvInput
{
public:
	ArgvInput(const char *program, const uint8_t *data, size_t size, size_t maxArgs);

	int argc() const { return static_cast<int>(argv_.size()) - 1; }
	char **argv() { return argv_.data(); }

private:
	std::vector<std::string> words_;
	// Null-terminated, as main() gets it.
	std::vector<char *> argv_;
};
