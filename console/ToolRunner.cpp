#include "ToolRunner.h"

#include <errno.h>
#include <spawn.h>
#include <stdio.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>

#include "nqPath.h"

extern char **environ;

bool ToolRunner::run(const char *devicePath, const char *arg)
{
	std::string path = nqPathResolve(devicePath);
	char *argv[3] = { const_cast<char *>(devicePath), const_cast<char *>(arg), nullptr };
	pid_t pid;

	/* The program writes to the same terminal: what we printed comes first. */
	fflush(stdout);
	if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0)
		return false;

	int status;
	pid_t ret;
	do {
		ret = waitpid(pid, &status, 0);
	} while (ret < 0 && errno == EINTR);
	if (ret != pid)
		return false;
	/*
	 * A spawn that forks cannot report a failed exec to us (user-mode
	 * emulation, some C libraries): its child ends with 127 instead, as
	 * the shell's does for a command it cannot run.
	 */
	return !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
}
