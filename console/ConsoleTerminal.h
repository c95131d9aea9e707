/* The settings of the console's terminal, changed at start and restored at the end. */
#ifndef CONSOLE_TERMINAL_H
#define CONSOLE_TERMINAL_H

class ConsoleTerminal
{
public:
	/*
	 * Makes Backspace (^H) the erase character of the terminal on
	 * standard input; input that is no terminal is left alone.
	 */
	static void setup();

	/* Puts back the settings that setup() found; again is harmless. */
	static void restore();
};

#endif
