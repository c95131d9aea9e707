/*
 * Reads a line one character at a time through next(), which retries a read that a signal
 * interrupts; split then cuts text at blanks and tabs into words.
 */
#include "ConsoleInput.h"

#include <errno.h>
#include <string.h>

ConsoleInput::ConsoleInput(FILE *in) : in_(in) {}

/* A signal that interrupts the terminal read is not the end of input. */
int ConsoleInput::next()
{
	for (;;) {
		int c = getc(in_);
		if (c != EOF || !ferror(in_) || errno != EINTR)
			return c;
		clearerr(in_);
	}
}

ConsoleInput::Result ConsoleInput::readLine(char *line)
{
	size_t count = 0;
	bool any = false;

	for (;;) {
		int c = next();
		// End of input after some characters still returns that partial line as kLine; kEnd comes
		// only on the next call.
		if (c == EOF) {
			if (!any)
				return kEnd;
			break;
		}
		any = true;
		if (c == '\n')
			break;
		// With 127 characters stored and another arriving, the line is too long, so the rest is
		// read away up to the newline and the next call starts on a fresh line.
		if (count == kLineSize - 1) {
			while (c != '\n' && c != EOF)
				c = next();
			line[0] = '\0';
			return kTooLong;
		}
		line[count++] = static_cast<char>(c);
	}
	line[count] = '\0';
	return kLine;
}

void ConsoleInput::split(const char *text, std::vector<std::string> &words)
{
	const char *start = text;

	for (const char *p = text;; p++) {
		if (*p == ' ' || *p == '\t' || *p == '\0') {
			if (p > start)
				words.emplace_back(start, p - start);
			if (*p == '\0')
				break;
			start = p + 1;
		}
	}
}
