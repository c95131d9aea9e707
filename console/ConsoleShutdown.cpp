/*
 * Stops all tasks, flushes pending output, then restores the terminal settings.
 */
#include "ConsoleShutdown.h"

#include <stdio.h>

#include "CommObj.h"
#include "ConsoleTerminal.h"

void ConsoleShutdown::run()
{
	CommObj::StopAll();
	fflush(stdout);
	ConsoleTerminal::restore();
}
