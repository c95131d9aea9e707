/* Runs a device program by its path, without a shell, and waits for it. */
#ifndef TOOL_RUNNER_H
#define TOOL_RUNNER_H

class ToolRunner
{
public:
	/*
	 * Runs the program at `devicePath` with the single argument `arg`
	 * (none when null), passed unchanged, on the console's terminal.
	 * True once the program has ended, whatever its status; false when
	 * it could not be started or waited for.
	 */
	static bool run(const char *devicePath, const char *arg);
};

#endif
