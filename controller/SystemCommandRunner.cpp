/*
 * Runs commands on the host: shell() through system(), and run() through posix_spawnp and waitpid.
 * Both reduce the result to an exit status.
 */
#include "SystemCommandRunner.h"

#include <errno.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>

#include "nqPath.h"

extern char **environ;

namespace
{

// A negative status (the call failed) and a child ended by a signal both give -1.
int exitStatus(int status)
{
	if (status < 0)
		return -1;
	if (WIFEXITED(status))
		return WEXITSTATUS(status);
	return -1;
}

} /* namespace */

int SystemCommandRunner::shell(const std::string &command)
{
	return exitStatus(system(command.c_str()));
}

int SystemCommandRunner::run(const std::vector<std::string> &argv)
{
	if (argv.empty())
		return -1;

	std::string program = argv[0];
	// An absolute program is mapped into the board tree, and that mapped path is also the child's
	// argv[0]. A plain name is left for posix_spawnp to find on PATH.
	if (program[0] == '/')
		program = nqPathResolve(program.c_str());

	std::vector<char *> args;
	args.push_back(const_cast<char *>(program.c_str()));
	for (size_t i = 1; i < argv.size(); i++)
		args.push_back(const_cast<char *>(argv[i].c_str()));
	args.push_back(nullptr);

	pid_t pid;
	int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, args.data(), environ);
	if (err != 0) {
		fprintf(stderr, "cannot run %s: %s\n", program.c_str(), strerror(err));
		return -1;
	}

	int status;
	pid_t done;
	do {
		done = waitpid(pid, &status, 0);
	} while (done < 0 && errno == EINTR);
	// The wait is retried after a signal interrupts it. Any other wait failure gives -1.
	return done == pid ? exitStatus(status) : -1;
}
