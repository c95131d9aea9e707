/* Reads the console's command lines and splits them into words. */
#ifndef CONSOLE_INPUT_H
#define CONSOLE_INPUT_H

#include <stddef.h>
#include <stdio.h>
#include <string>
#include <vector>

class ConsoleInput
{
public:
	/* Room of the line buffer: 127 characters and the terminating zero. */
	static constexpr size_t kLineSize = 128;

	enum Result {
		/* A line is in the buffer, without its newline. */
		kLine,
		/* The line had kLineSize characters or more; the rest was read away. */
		kTooLong,
		/* End of input before any character. */
		kEnd,
	};

	explicit ConsoleInput(FILE *in);

	/* Reads one line into `line` (kLineSize bytes). */
	Result readLine(char *line);

	/*
	 * Appends the words of `text` to `words`: blanks and tabs separate
	 * them, and no delimiter makes an empty word.
	 */
	static void split(const char *text, std::vector<std::string> &words);

private:
	int next();

	FILE *in_;
};

#endif
