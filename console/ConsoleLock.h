/*
 * One console per device: two would share the task's queue key, its reply
 * FIFO and the log, and read each other's replies.
 */
#ifndef CONSOLE_LOCK_H
#define CONSOLE_LOCK_H

class ConsoleLock
{
public:
	/* The lock file, a device path. */
	static const char *const kPath;

	/*
	 * Takes the lock for the rest of the process (a child process does
	 * not inherit it).  False when another console holds it or the lock
	 * file cannot be opened; the reason is printed on standard error.
	 */
	static bool acquire();
};

#endif
