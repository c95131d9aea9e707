#include "RunningProgram.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::string linkOf(const std::string &path)
{
	char buf[PATH_MAX];
	ssize_t n = readlink(path.c_str(), buf, sizeof(buf));
	return n > 0 && static_cast<size_t>(n) < sizeof(buf) ? std::string(buf, n) : "";
}

} /* namespace */

bool runsProgram(pid_t pid, const std::string &program)
{
	std::string exe = "/proc/" + std::to_string(pid) + "/exe";
	struct stat running, file;
	if (pid <= 0 || program.empty() || stat(exe.c_str(), &running) < 0)
		return false;
	if (stat(program.c_str(), &file) == 0 && running.st_dev == file.st_dev &&
	    running.st_ino == file.st_ino)
		return true;
	/*
	 * A file no longer linked anywhere is named by the path it last had,
	 * marked as deleted.  The link count tells it from a file whose name
	 * merely ends that way.
	 */
	return running.st_nlink == 0 && linkOf(exe) == program + " (deleted)";
}

std::string ownProgram()
{
	std::string self = linkOf("/proc/self/exe");
	const std::string deleted = " (deleted)";
	if (self.size() > deleted.size() &&
	    self.compare(self.size() - deleted.size(), deleted.size(), deleted) == 0)
		self.erase(self.size() - deleted.size());
	return self;
}
