/*
 * Both entry points append one line to commands_ under the lock and report success with 0; run
 * builds its bracketed line before taking the lock, since only the shared vector needs guarding.
 */
#include "RecordingRunner.h"

int RecordingRunner::shell(const std::string &command)
{
	std::lock_guard<std::mutex> guard(lock_);
	commands_.push_back("sh: " + command);
	return 0;
}

int RecordingRunner::run(const std::vector<std::string> &argv)
{
	std::string line;
	for (const std::string &word : argv)
		line += (line.empty() ? "[" : " [") + word + "]";
	std::lock_guard<std::mutex> guard(lock_);
	commands_.push_back(line);
	return 0;
}

std::vector<std::string> RecordingRunner::commands() const
{
	std::lock_guard<std::mutex> guard(lock_);
	return commands_;
}

void RecordingRunner::clear()
{
	std::lock_guard<std::mutex> guard(lock_);
	commands_.clear();
}
