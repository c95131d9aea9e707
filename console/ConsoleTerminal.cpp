/*
 * setup saves the terminal settings and sets the erase character to 8; restore reapplies the saved
 * copy only if setup managed to save one.
 */
#include "ConsoleTerminal.h"

#include <termios.h>
#include <unistd.h>

namespace
{
bool saved;
struct termios settings;
} /* namespace */

void ConsoleTerminal::setup()
{
	struct termios changed;

	if (tcgetattr(STDIN_FILENO, &settings) != 0)
		return;
	saved = true;

	changed = settings;
	changed.c_cc[VERASE] = 8;
	tcsetattr(STDIN_FILENO, TCSANOW, &changed);
}

void ConsoleTerminal::restore()
{
	if (saved)
		tcsetattr(STDIN_FILENO, TCSANOW, &settings);
}
