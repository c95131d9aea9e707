/*
 * Holds the process's replaceable runner and the shell quoting helper. runner() uses a static
 * SystemCommandRunner unless setRunner stored another.
 */
#include "CommandRunner.h"

#include <atomic>

#include "SystemCommandRunner.h"

namespace
{

std::atomic<CommandRunner *> gRunner(nullptr);

// An empty word is not plain, so quote turns it into ''.
bool plainShellWord(const std::string &word)
{
	if (word.empty())
		return false;
	for (char c : word) {
		bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
			     (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '_' ||
			     c == '-' || c == ':' || c == '@' || c == '%' || c == '+' || c == '=' ||
			     c == ',';
		if (!plain)
			return false;
	}
	return true;
}

} /* namespace */

CommandRunner::~CommandRunner() = default;

std::string CommandRunner::quote(const std::string &word)
{
	if (plainShellWord(word))
		return word;
	// Wraps the word in single quotes and writes each quote inside it as '\'' (close, escaped
	// quote, reopen). For example, it's becomes 'it'\''s'.
	std::string quoted = "'";
	for (char c : word) {
		if (c == '\'')
			quoted += "'\\''";
		else
			quoted += c;
	}
	return quoted + "'";
}

CommandRunner &CommandRunner::runner()
{
	static SystemCommandRunner system;
	CommandRunner *runner = gRunner.load();
	return runner ? *runner : system;
}

void CommandRunner::setRunner(CommandRunner *runner)
{
	gRunner.store(runner);
}
