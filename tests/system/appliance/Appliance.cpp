/*
 * Runs the whole appliance for a system test. The constructor lays out a board tree in a fresh
 * /tmp directory and copies the media daemon into it; an empty root_ marks a failed setup and
 * makes start refuse. start forks a child that execs unshare, which runs the appliance script in
 * new IPC, PID and mount namespaces with stdout and stderr in var/log/ctrld.out. Processes of the
 * appliance are found by scanning /proc for ones sharing the PID namespace of unshare's first
 * child, and the destructor kills unshare and removes the tree.
 */
#include "Appliance.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

namespace
{

std::string slurp(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream s;
	s << in.rdbuf();
	return s.str();
}

/* The name a process runs under, as ps shows it. */
std::string comm(pid_t pid)
{
	std::string name = slurp("/proc/" + std::to_string(pid) + "/comm");
	if (!name.empty() && name.back() == '\n')
		name.pop_back();
	return name;
}

std::string pidNamespace(pid_t pid)
{
	char link[64] = {};
	std::string path = "/proc/" + std::to_string(pid) + "/ns/pid";
	// readlink does not terminate; the zeroed buffer and the size - 1 limit leave the terminator
	// in place.
	if (readlink(path.c_str(), link, sizeof(link) - 1) < 0)
		return std::string();
	return link;
}

std::vector<pid_t> processes()
{
	std::vector<pid_t> pids;
	DIR *proc = opendir("/proc");
	if (!proc)
		return pids;
	while (dirent *e = readdir(proc)) {
		char *end = nullptr;
		// Only names made wholly of digits are process ids; entries such as "self" stop strtol at
		// their first character.
		long pid = strtol(e->d_name, &end, 10);
		if (end && *end == '\0' && pid > 0)
			pids.push_back(static_cast<pid_t>(pid));
	}
	closedir(proc);
	return pids;
}

} // namespace

bool eventually(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
	auto end = std::chrono::steady_clock::now() + limit;
	for (;;) {
		if (done())
			return true;
		if (std::chrono::steady_clock::now() >= end)
			return false;
		std::this_thread::sleep_for(50ms);
	}
}

Appliance::Appliance()
{
	char tmpl[] = "/tmp/zolsystem.XXXXXX";
	// mkdtemp replaces the XXXXXX in place.
	if (!mkdtemp(tmpl))
		return;
	root_ = tmpl;
	std::string board = std::string("sh ") + ZOL_SOURCE_DIR + "/platform/board/mkboard " +
			    root_ + " " + ZOL_BINARY_DIR + " >/dev/null && cp " + ZOL_BINARY_DIR +
			    "/media/avpiped " + root_ + "/mnt/zol/sys/bin/avpiped.xv5T";
	// A failed layout clears root_, so start returns false and the destructor removes nothing.
	if (system(board.c_str()) != 0)
		root_.clear();
}

Appliance::~Appliance()
{
	if (unshare_ > 0) {
		/* unshare takes the namespace's first process, and so all, along. */
		kill(unshare_, SIGKILL);
		waitpid(unshare_, nullptr, 0);
	}
	std::error_code ec;
	if (!root_.empty())
		std::filesystem::remove_all(root_, ec);
}

bool Appliance::start()
{
	if (root_.empty())
		return false;

	unshare_ = fork();
	if (unshare_ < 0)
		return false;
	if (unshare_ == 0) {
		setenv("ZOL_ROOT", root_.c_str(), 1);
		setenv("ALSA_CONFIG_PATH", (root_ + "/etc/asound.conf").c_str(), 1);
		// Keeps a value from the test's environment from reaching the appliance.
		unsetenv("ZOL_HTTP_PORT");
		// Both opens use O_CLOEXEC, but dup2's copies do not, so only descriptors 0 to 2 survive
		// execl.
		int out = open((root_ + "/var/log/ctrld.out").c_str(),
			       O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
		int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
		if (out < 0 || in < 0)
			_exit(127);
		dup2(in, 0);
		dup2(out, 1);
		dup2(out, 2);
		std::string appliance = std::string(ZOL_SOURCE_DIR) + "/platform/board/appliance";
		execl("/usr/bin/unshare", "unshare", "--ipc", "--pid", "--mount", "--propagation",
		      "private", "--kill-child", "--", appliance.c_str(), root_.c_str(),
		      ZOL_BINARY_DIR, (char *)nullptr);
		// Reached only when execl fails.
		_exit(127);
	}

	if (!eventually(
		    [this] {
			    // ctrld_ is refreshed on every poll and holds the first match once found.
			    std::vector<pid_t> found = inNamespace("ctrld");
			    ctrld_ = found.empty() ? -1 : found.front();
			    return ctrld_ > 0;
		    },
		    10s))
		return false;
	/* The HTTP task starts its server two seconds after the controller. */
	return eventually([this] { return get("/snapit").status == 200; }, 20s) &&
	       outputShows("... here we go (Video) ...", 1, 20s);
}

bool Appliance::stopController()
{
	if (ctrld_ <= 0 || kill(ctrld_, SIGTERM) != 0)
		return false;
	// Waits on unshare_ rather than ctrld_, which is not this process's child; success means the
	// whole appliance has ended.
	if (!eventually([this] { return waitpid(unshare_, nullptr, WNOHANG) == unshare_; }, 10s))
		return false;
	// Reset so the destructor neither kills nor waits on a reaped pid.
	unshare_ = -1;
	return true;
}

pid_t Appliance::first() const
{
	// The children file lists pids separated by spaces; atol takes the first, and gives 0 when the
	// list is empty.
	std::string children = slurp("/proc/" + std::to_string(unshare_) + "/task/" +
				     std::to_string(unshare_) + "/children");
	return static_cast<pid_t>(atol(children.c_str()));
}

std::vector<pid_t> Appliance::inNamespace(const std::string &name) const
{
	std::vector<pid_t> found;
	pid_t init = first();
	std::string ns = init > 0 ? pidNamespace(init) : std::string();
	if (ns.empty())
		return found;
	for (pid_t pid : processes()) {
		if (pidNamespace(pid) == ns && comm(pid) == name)
			found.push_back(pid);
	}
	return found;
}

pid_t Appliance::mediaDaemon() const
{
	std::vector<pid_t> found = inNamespace("avpiped.xv5T");
	return found.empty() ? -1 : found.front();
}

std::string Appliance::console(const std::vector<std::string> &lines) const
{
	std::string input = root_ + "/console.in";
	std::string output = root_ + "/console.out";
	{
		std::ofstream in(input);
		for (const std::string &line : lines)
			in << line << '\n';
	}
	// nsenter joins ctrld's IPC and mount namespaces; a nonzero exit returns an empty string.
	std::string command = "ZOL_ROOT=" + root_ + " nsenter --ipc --mount --target " +
			      std::to_string(ctrld_) + " " + ZOL_BINARY_DIR + "/console/zolsh <" +
			      input + " >" + output + " 2>&1";
	if (system(command.c_str()) != 0)
		return std::string();
	return slurp(output);
}

std::string Appliance::readFile(const std::string &devicePath) const
{
	return slurp(host(devicePath));
}

bool Appliance::outputShows(const std::string &text, int times, std::chrono::seconds limit) const
{
	return eventually(
		[&] {
			std::string out = output();
			int n = 0;
			// The search resumes at at + 1, so overlapping occurrences count too.
			for (size_t at = out.find(text); at != std::string::npos;
			     at = out.find(text, at + 1))
				n++;
			return n >= times;
		},
		limit);
}
