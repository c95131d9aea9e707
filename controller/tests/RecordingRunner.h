/* A command runner that records instead of running, for the tasks' tests. */
#ifndef RECORDING_RUNNER_H
#define RECORDING_RUNNER_H

#include <mutex>
#include <string>
#include <vector>

#include "CommandRunner.h"

/*
 * Records each command as one line: a shell command as "sh: <line>", a
 * program run without a shell as its words joined by single blanks with
 * each word in brackets, e.g. "[/mnt/zol/sys/bin/stop-gstreamer]".
 */
class RecordingRunner : public CommandRunner
{
public:
	int shell(const std::string &command) override;
	int run(const std::vector<std::string> &argv) override;

	std::vector<std::string> commands() const;
	void clear();

private:
	mutable std::mutex lock_;
	std::vector<std::string> commands_;
};

#endif
