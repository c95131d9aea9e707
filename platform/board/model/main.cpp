/*
 * boardmodeld: serves the board tree's /sys with the board's drivers'
 * behaviour, until SIGTERM or until the process named by --owner ends.
 *
 *   boardmodeld [--foreground] [--owner PID] ROOT
 *   boardmodeld --control ROOT WORD...
 *   boardmodeld --stop ROOT
 *
 * Without --foreground it returns once the file system is mounted.  --stop
 * asks the model of ROOT to end: status 0 once it has ended (or none ran),
 * 3 when it did not end in time and was killed, its mount left to the
 * caller, 1 when it could not be asked, did not answer or would not end.
 */
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

#include "BoardModel.h"
#include "ControlClient.h"
#include "ControlServer.h"
#include "ModelStop.h"
#include "NqFd.h"
#include "RunningProgram.h"
#include "SysFs.h"

namespace
{

/* What the model makes under ROOT, parents first. */
const char *const kDirs[] = { "/var", "/var/run", "/var/log" };
const char kSocket[] = "/var/run/board-model.sock";
const char kKernelLog[] = "/var/log/kern.log";
/*
 * How long the whole exchange on the control socket may take: the model
 * serves one client at a time and gives each 2 s to send its line.
 */
const int kAskMs = 5000;
/* How long a model has to end by itself before it is killed. */
const int kStopWaitMs = 5000;

int usage()
{
	fprintf(stderr, "usage: boardmodeld [--foreground] [--owner PID] ROOT\n"
			"       boardmodeld --control ROOT WORD...\n"
			"       boardmodeld --stop ROOT\n");
	return 2;
}

double seconds()
{
	struct timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return ts.tv_sec + ts.tv_nsec / 1e9;
}

int control(const std::string &root, const std::vector<std::string> &words)
{
	std::string line;
	for (const std::string &w : words)
		line += (line.empty() ? "" : " ") + w;
	ControlExchange asked;
	sendControl(root + kSocket, line, kAskMs, &asked);
	if (asked.status != ControlStatus::Answered) {
		fprintf(stderr, "error: %s\n", asked.failure(root + kSocket).c_str());
		return 1;
	}
	fputs(asked.reply.c_str(), asked.ok() ? stdout : stderr);
	return asked.ok() ? 0 : 1;
}

int stop(const std::string &root)
{
	std::string program = ownProgram();
	switch (stopModel(root + kSocket, kAskMs, kStopWaitMs, program)) {
	case ModelStop::Stopped:
		return 0;
	case ModelStop::Killed:
		return 3;
	default:
		return 1;
	}
}

int serve(const std::string &root, bool foreground, pid_t owner)
{
	if (access("/dev/fuse", R_OK | W_OK) < 0) {
		fprintf(stderr, "boardmodeld: /dev/fuse: %s: the board model needs FUSE\n",
			strerror(errno));
		return 1;
	}
	std::string sys = root + "/sys";
	NqFd under(open(sys.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
	if (!under.valid()) {
		fprintf(stderr, "boardmodeld: %s: %s\n", sys.c_str(), strerror(errno));
		return 1;
	}
	for (const char *dir : kDirs) {
		std::string path = root + dir;
		if (mkdir(path.c_str(), 0755) < 0 && errno != EEXIST) {
			fprintf(stderr, "boardmodeld: %s: %s\n", path.c_str(), strerror(errno));
			return 1;
		}
	}

	std::mutex lock;
	BoardModel model(seconds, root + kKernelLog);
	ControlServer server(model, lock);
	if (!server.listen(root + kSocket))
		return 1;
	SysFs sysfs(model, lock, under.get());

	std::vector<std::string> options = { "boardmodeld", "-o",
					     "fsname=zolboard,subtype=zolboard" };
	if (getuid() == 0)
		options.back() += ",allow_other";
	std::vector<char *> argv;
	for (std::string &o : options)
		argv.push_back(&o[0]);
	fuse_args args = FUSE_ARGS_INIT(static_cast<int>(argv.size()), argv.data());
	fuse *fs = fuse_new(&args, &SysFs::operations(), sizeof(fuse_operations), &sysfs);
	if (!fs)
		return 1;
	if (fuse_mount(fs, sys.c_str()) != 0) {
		fuse_destroy(fs);
		return 1;
	}
	int status = 1;
	if (fuse_daemonize(foreground) == 0 &&
	    fuse_set_signal_handlers(fuse_get_session(fs)) == 0) {
		if (server.start(owner))
			status = fuse_loop(fs) < 0 ? 1 : 0;
		server.stop();
		fuse_remove_signal_handlers(fuse_get_session(fs));
	}
	fuse_unmount(fs);
	fuse_destroy(fs);
	return status;
}

} /* namespace */

int main(int argc, char **argv)
{
	bool foreground = false;
	pid_t owner = 0;
	int i = 1;
	if (argc >= 3 && strcmp(argv[1], "--control") == 0) {
		char real[PATH_MAX];
		if (!realpath(argv[2], real)) {
			perror(argv[2]);
			return 1;
		}
		return control(real, std::vector<std::string>(argv + 3, argv + argc));
	}
	if (argc == 3 && strcmp(argv[1], "--stop") == 0) {
		char real[PATH_MAX];
		if (!realpath(argv[2], real)) {
			perror(argv[2]);
			return 1;
		}
		return stop(real);
	}
	for (; i < argc && argv[i][0] == '-'; i++) {
		if (strcmp(argv[i], "--foreground") == 0) {
			foreground = true;
		} else if (strcmp(argv[i], "--owner") == 0 && i + 1 < argc) {
			owner = static_cast<pid_t>(atoi(argv[++i]));
		} else {
			return usage();
		}
	}
	if (i + 1 != argc)
		return usage();
	char real[PATH_MAX];
	if (!realpath(argv[i], real)) {
		perror(argv[i]);
		return 1;
	}
	return serve(real, foreground, owner);
}
