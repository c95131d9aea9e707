/*
 * Defines the exit command's help texts and its action, which ends the process.
 */
#include "ExitCmd.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "ConsoleShutdown.h"

ExitCmd::~ExitCmd() = default;

const char *ExitCmd::getkey() const
{
	return "exit";
}

const char *ExitCmd::getshort() const
{
	return "exits the cli application";
}

const char *ExitCmd::getlong() const
{
	return "  syntax:  exit\n"
	       "\n"
	       "  description:\n"
	       "    Exits this CLI application.\n"
	       "\n"
	       "  example:\n"
	       "    zolsh> exit \n";
}

bool ExitCmd::operator()(const std::vector<std::string> &)
{
	fputs("zolsh: exiting...\n", stderr);
	fflush(stderr);
	// Shutdown runs before exit, so the tasks are stopped and the terminal settings are back
	// before the process ends.
	ConsoleShutdown::run();
	sleep(1);
	exit(0);
}
