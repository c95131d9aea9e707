// SPDX-License-Identifier: GPL-2.0
#include "tool_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

// Spawns a program with the parent's environment plus overrides and captures its stdout and stderr
// through two pipes. The constructor builds argv and envp, spawns the child and keeps the pipes'
// read ends. wait() drains both pipes until each closes, then reaps the child. The destructor
// calls wait() for a started child and closes the read ends.
extern char **environ;

ToolProcess::ToolProcess(const std::string &program, const std::vector<std::string> &args,
			 const Env &env)
    : pid_(-1), outFd_(-1), errFd_(-1)
{
	std::vector<std::string> envText;
	// An inherited entry is dropped only when its name matches a key exactly up to '='. With the
	// key PATH, "PATH=/usr/bin" is replaced, but "PATHS=x" is kept.
	for (char **e = environ; *e; e++) {
		bool replaced = false;
		for (const auto &kv : env) {
			if (strncmp(*e, kv.first.c_str(), kv.first.size()) == 0 &&
			    (*e)[kv.first.size()] == '=')
				replaced = true;
		}
		if (!replaced)
			envText.push_back(*e);
	}
	for (const auto &kv : env)
		envText.push_back(kv.first + "=" + kv.second);

	// The pointers point into envText and argText, which must stay alive until posix_spawn
	// returns.
	std::vector<char *> envp;
	for (auto &s : envText)
		envp.push_back(s.data());
	envp.push_back(nullptr);

	std::vector<std::string> argText;
	argText.push_back(program);
	argText.insert(argText.end(), args.begin(), args.end());
	std::vector<char *> argv;
	for (auto &s : argText)
		argv.push_back(s.data());
	argv.push_back(nullptr);

	int outPipe[2];
	int errPipe[2];
	if (pipe2(outPipe, O_CLOEXEC) != 0)
		return;
	if (pipe2(errPipe, O_CLOEXEC) != 0) {
		close(outPipe[0]);
		close(outPipe[1]);
		return;
	}

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
	posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);

	pid_t pid;
	if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0)
		pid_ = pid;
	posix_spawn_file_actions_destroy(&actions);

	// The parent closes its write ends so that reads hit end of file once the child exits.
	close(outPipe[1]);
	close(errPipe[1]);
	outFd_ = outPipe[0];
	errFd_ = errPipe[0];
}

ToolProcess::~ToolProcess()
{
	if (pid_ > 0)
		wait();
	if (outFd_ >= 0)
		close(outFd_);
	if (errFd_ >= 0)
		close(errFd_);
}

int ToolProcess::wait()
{
	if (pid_ <= 0)
		return -1;

	struct pollfd fds[2] = { { outFd_, POLLIN, 0 }, { errFd_, POLLIN, 0 } };
	std::string *sinks[2] = { &out_, &err_ };
	int open = 2;
	// Both pipes are drained before waitpid, so a child blocked on a full pipe cannot stall the
	// reap.
	while (open > 0) {
		if (poll(fds, 2, -1) < 0) {
			if (errno == EINTR)
				continue;
			break;
		}
		for (int i = 0; i < 2; i++) {
			if (fds[i].fd < 0 || !fds[i].revents)
				continue;
			char buf[4096];
			ssize_t n = read(fds[i].fd, buf, sizeof(buf));
			if (n > 0) {
				sinks[i]->append(buf, n);
			} else if (n == 0 || errno != EINTR) {
				fds[i].fd = -1;
				open--;
			}
		}
	}

	int status;
	pid_t pid = pid_;
	// pid_ is cleared first, so a later wait() or the destructor returns at once and does not reap
	// twice.
	pid_ = -1;
	while (waitpid(pid, &status, 0) < 0) {
		if (errno != EINTR)
			return -1;
	}
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
