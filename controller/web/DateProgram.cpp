/*
 * Checks a date text and hands it to the platform's date program, which is started directly with
 * posix_spawn so that no shell reads the text.
 */
#include "DateProgram.h"

#include <errno.h>
#include <spawn.h>
#include <sys/wait.h>

#include "nqPath.h"

extern char **environ;

namespace
{

constexpr size_t kMaxDateText = 21;

} /* namespace */

bool dateTextAcceptable(const std::string &text)
{
	if (text.empty() || text.size() > kMaxDateText || text[0] == '-')
		return false;
	return text.find_first_not_of("0123456789.:-") == std::string::npos;
}

bool runDateProgram(const std::string &text)
{
	std::string program = nqPathResolve("/bin/date");
	char *const argv[] = { const_cast<char *>("date"), const_cast<char *>(text.c_str()),
			       nullptr };

	pid_t pid;
	if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
		return false;

	int status;
	// waitpid is retried while a signal interrupts it, so the child is reaped; the status it fills
	// in is never read.
	while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
		;
	return true;
}
