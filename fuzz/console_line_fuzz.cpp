// The console's input: lines read from the terminal stream, each split into
// words as the command table sees them.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "ConsoleInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size == 0)
		return 0;
	FILE *in = fmemopen(const_cast<uint8_t *>(data), size, "r");
	if (!in)
		return 0;

	ConsoleInput input(in);
	char line[ConsoleInput::kLineSize];
	for (;;) {
		ConsoleInput::Result r = input.readLine(line);
		if (r == ConsoleInput::kEnd)
			break;
		if (strnlen(line, sizeof(line)) == sizeof(line))
			__builtin_trap();
		std::vector<std::string> words;
		ConsoleInput::split(line, words);
		for (const std::string &w : words) {
			if (w.empty() || w.find_first_of(" \t") != std::string::npos)
				__builtin_trap();
		}
	}
	fclose(in);
	return 0;
}
