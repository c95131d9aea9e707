#include "ControlServer.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
constexpr size_t kMaxLine = 512;
constexpr int kReadTimeoutMs = 2000;
constexpr int kBacklog = 8;
} /* namespace */

ControlServer::ControlServer(BoardModel &model, std::mutex &lock) : model_(model), lock_(lock) {}

ControlServer::~ControlServer()
{
	stop();
	if (!path_.empty())
		unlink(path_.c_str());
}

bool ControlServer::listen(const std::string &path)
{
	sockaddr_un addr = {};
	addr.sun_family = AF_UNIX;
	if (path.size() >= sizeof(addr.sun_path)) {
		fprintf(stderr, "boardmodeld: control socket path too long: %s\n", path.c_str());
		return false;
	}
	memcpy(addr.sun_path, path.c_str(), path.size() + 1);
	listen_.reset(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
	if (!listen_.valid())
		return false;
	unlink(path.c_str());
	/*
	 * The socket is born with its final mode: a chmod after bind would
	 * leave a moment in which anyone may connect.  The mask is the
	 * process's, so this runs before any thread of ours starts.
	 */
	mode_t mask = umask(0117);
	int bound = bind(listen_.get(), reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
	int err = errno;
	umask(mask);
	if (bound < 0 || ::listen(listen_.get(), kBacklog) < 0) {
		fprintf(stderr, "boardmodeld: %s: %s\n", path.c_str(),
			strerror(bound < 0 ? err : errno));
		return false;
	}
	path_ = path;
	return true;
}

bool ControlServer::start(pid_t owner)
{
	/*
	 * The kernel tells a client who listens as of the last listen call.
	 * The socket was bound before the process went to the background, so
	 * the call is made again here, in the process that serves it.
	 */
	if (::listen(listen_.get(), kBacklog) < 0) {
		fprintf(stderr, "boardmodeld: %s: %s\n", path_.c_str(), strerror(errno));
		return false;
	}
	if (owner > 0) {
		owner_.reset(static_cast<int>(syscall(SYS_pidfd_open, owner, 0)));
		if (!owner_.valid()) {
			fprintf(stderr, "boardmodeld: owner %d: %s\n", owner, strerror(errno));
			return false;
		}
	}
	int pipefd[2];
	if (pipe2(pipefd, O_CLOEXEC) < 0)
		return false;
	wakeRead_.reset(pipefd[0]);
	wakeWrite_.reset(pipefd[1]);

	/* Termination signals belong to the file system's loop. */
	sigset_t block, old;
	sigemptyset(&block);
	sigaddset(&block, SIGTERM);
	sigaddset(&block, SIGINT);
	sigaddset(&block, SIGHUP);
	pthread_sigmask(SIG_BLOCK, &block, &old);
	thread_ = std::thread(&ControlServer::run, this);
	pthread_sigmask(SIG_SETMASK, &old, nullptr);
	return true;
}

void ControlServer::stop()
{
	if (!thread_.joinable())
		return;
	char c = 0;
	if (write(wakeWrite_.get(), &c, 1) < 0)
		perror("boardmodeld: wake");
	thread_.join();
}

void ControlServer::run()
{
	for (;;) {
		pollfd fds[3] = { { wakeRead_.get(), POLLIN, 0 },
				  { listen_.get(), POLLIN, 0 },
				  { owner_.get(), POLLIN, 0 } };
		int n = poll(fds, owner_.valid() ? 3 : 2, -1);
		if (n < 0) {
			if (errno == EINTR)
				continue;
			return;
		}
		if (fds[0].revents)
			return;
		if (owner_.valid() && fds[2].revents) {
			/* The one who started us has ended: unmount and go. */
			owner_.reset();
			kill(getpid(), SIGTERM);
			continue;
		}
		if (fds[1].revents & POLLIN) {
			NqFd client(accept4(listen_.get(), nullptr, nullptr, SOCK_CLOEXEC));
			if (client.valid())
				serve(client.get());
		}
	}
}

void ControlServer::serve(int fd)
{
	std::string line;
	char buf[128];
	while (line.find('\n') == std::string::npos && line.size() < kMaxLine) {
		pollfd p = { fd, POLLIN, 0 };
		if (poll(&p, 1, kReadTimeoutMs) <= 0)
			return;
		ssize_t n = read(fd, buf, sizeof(buf));
		if (n <= 0)
			break;
		line.append(buf, n);
	}
	line = line.substr(0, line.find('\n'));
	/* The model ends as on SIGTERM: unmounted, socket removed. */
	bool stop = line == "stop";
	std::string reply = "ok\n";
	if (!stop) {
		std::lock_guard<std::mutex> hold(lock_);
		reply = model_.control(line);
	}
	for (size_t done = 0; done < reply.size();) {
		ssize_t n = send(fd, reply.data() + done, reply.size() - done, MSG_NOSIGNAL);
		if (n <= 0)
			break;
		done += n;
	}
	if (stop)
		kill(getpid(), SIGTERM);
}
