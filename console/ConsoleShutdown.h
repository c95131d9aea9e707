/* How the console ends: at "exit" and at the end of its input alike. */
#ifndef CONSOLE_SHUTDOWN_H
#define CONSOLE_SHUTDOWN_H

class ConsoleShutdown
{
public:
	/*
	 * Stops and removes the console task (its queue and its FIFO go with
	 * it) and gives the terminal its settings back.
	 */
	static void run();
};

#endif
