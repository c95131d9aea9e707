/*
 * The console's side of the message dispatch: the console handles no
 * message that reaches its task's queue.  Its requests are answered
 * through the task's FIFO, never through the queue.
 */
#ifndef CLI_HANDLERS_H
#define CLI_HANDLERS_H

class CliHandlers
{
public:
	/* Binds the classes the console carries to handlers that do nothing. */
	static void Install();
};

#endif
