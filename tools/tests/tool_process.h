/* SPDX-License-Identifier: GPL-2.0 */
#ifndef ZOL_TOOLS_TESTS_TOOL_PROCESS_H
#define ZOL_TOOLS_TESTS_TOOL_PROCESS_H

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

/* Runs one tool as a child process with a few extra environment variables. */
class ToolProcess
{
public:
	using Env = std::vector<std::pair<std::string, std::string>>;

	ToolProcess(const std::string &program, const std::vector<std::string> &args,
		    const Env &env);
	~ToolProcess();

	ToolProcess(const ToolProcess &) = delete;
	ToolProcess &operator=(const ToolProcess &) = delete;

	bool started() const { return pid_ > 0; }
	/* The child's id while it runs, e.g. to signal a tool that never ends. */
	pid_t pid() const { return pid_; }

	/* Waits for the end; returns the exit status (0..255) or -1. */
	int wait();

	const std::string &out() const { return out_; }
	const std::string &err() const { return err_; }

private:
	pid_t pid_;
	int outFd_;
	int errFd_;
	std::string out_;
	std::string err_;
};

#endif /* ZOL_TOOLS_TESTS_TOOL_PROCESS_H */
