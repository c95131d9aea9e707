/* Runs the device's commands and scripts. */
#ifndef COMMAND_RUNNER_H
#define COMMAND_RUNNER_H

#include <string>
#include <vector>

/*
 * Every program the controller starts goes through the process's runner.
 * Commands run in the board's file system: programs given by absolute path
 * are resolved under $ZOL_ROOT, programs given by name are found on PATH,
 * which has the board's bin/ first.  Tests replace the runner with a
 * recording one.
 */
class CommandRunner
{
public:
	virtual ~CommandRunner();

	/* Runs a command line with /bin/sh and waits: its exit status, or -1. */
	virtual int shell(const std::string &command) = 0;
	/*
	 * Runs argv[0] with the remaining words as its arguments, without a
	 * shell, and waits: its exit status, or -1.
	 */
	virtual int run(const std::vector<std::string> &argv) = 0;

	/* A word for a shell command line: quoted when it holds anything special. */
	static std::string quote(const std::string &word);

	/* The runner of this process: real programs unless a test set another. */
	static CommandRunner &runner();
	/* Replaces the runner (null: real programs again); not while tasks run. */
	static void setRunner(CommandRunner *runner);
};

#endif
