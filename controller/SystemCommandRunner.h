/* Runs commands as processes of the host, inside the board tree. */
#ifndef SYSTEM_COMMAND_RUNNER_H
#define SYSTEM_COMMAND_RUNNER_H

#include "CommandRunner.h"

class SystemCommandRunner : public CommandRunner
{
public:
	int shell(const std::string &command) override;
	int run(const std::vector<std::string> &argv) override;
};

#endif
