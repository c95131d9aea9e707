#include "WebCtrld.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/msg.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "FreshNamespaces.h"

WebCtrld::WebCtrld() : pid_(-1), detached_(false)
{
	// mkdtemp fills in the six X's in place; if it fails, root_ stays empty and start refuses to
	// run.
	char tmpl[] = "/tmp/zolwebsys.XXXXXX";
	if (!mkdtemp(tmpl))
		return;
	root_ = tmpl;
	std::string mkboard = std::string("sh ") + ZOL_SOURCE_DIR + "/platform/board/mkboard " +
			      root_ + " " + ZOL_BINARY_DIR + " >/dev/null";
	// A failing mkboard clears root_ as well, so start returns false.
	if (system(mkboard.c_str()) != 0)
		root_.clear();
}

WebCtrld::~WebCtrld()
{
	// A detached ctrld is not our child, so waitpid cannot reap it; instead its /proc stat is
	// polled until it is unreadable or shows state Z.
	if (pid_ > 0 && detached_) {
		kill(pid_, SIGTERM);
		auto gone = [this] {
			std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
			std::string pid, name, state;
			// The third field of /proc/<pid>/stat is the state letter; a file that cannot be read
			// counts as gone.
			return !(stat >> pid >> name >> state) || state == "Z";
		};
		if (!waitFor(gone, 10000))
			kill(pid_, SIGKILL);
	} else if (pid_ > 0) {
		kill(pid_, SIGTERM);
		bool ended =
			waitFor([this] { return waitpid(pid_, nullptr, WNOHANG) == pid_; }, 10000);
		if (!ended) {
			kill(pid_, SIGKILL);
			// The blocking waitpid after SIGKILL reaps the child, so no zombie is left.
			waitpid(pid_, nullptr, 0);
		}
	}
	// Sent on every path, even when ctrld never started.
	stopMediaDaemon();
	std::error_code ec;
	if (!root_.empty())
		std::filesystem::remove_all(root_, ec);
}

bool WebCtrld::start()
{
	return start({ "--nodaemon" });
}

bool WebCtrld::start(const std::vector<std::string> &args)
{
	/* Only there may ctrld take port 80, the control port and the device's queue ids. */
	if (root_.empty() || !inFreshNamespaces())
		return false;

	std::vector<const char *> argv = { "ctrld" };
	for (const std::string &arg : args)
		argv.push_back(arg.c_str());
	argv.push_back(nullptr);
	// With no arguments ctrld starts as on the device and detaches just like --daemon; pid_ then
	// first names a short-lived process.
	detached_ = args.empty() || args[0] == "--daemon";

	pid_ = fork();
	if (pid_ < 0)
		return false;
	if (pid_ == 0) {
		setenv("ZOL_ROOT", root_.c_str(), 1);
		// Keeps a port set in the test's own environment from reaching ctrld.
		unsetenv("ZOL_HTTP_PORT");
		// O_CLOEXEC closes only this descriptor at exec; the dup2 copies on 1 and 2 do not carry
		// the flag, so they survive into ctrld.
		int out = open((root_ + "/ctrld.out").c_str(),
			       O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
		if (out >= 0) {
			dup2(out, 1);
			dup2(out, 2);
		}
		std::string ctrld = std::string(ZOL_BINARY_DIR) + "/controller/ctrld";
		// argv points into args, which lives on in the forked copy until execv replaces it.
		execv(ctrld.c_str(), (char *const *)argv.data());
		// If execv fails, _exit keeps the forked copy from running the parent's atexit handlers
		// and stream flushes.
		_exit(127);
	}

	if (detached_) {
		/* The first process ends once its child has detached. */
		int status = 0;
		// Reaps the first process; pid_ is reset so that the destructor signals nothing if the
		// search below fails.
		waitpid(pid_, &status, 0);
		pid_ = -1;
		if (!waitFor([this] { return (pid_ = findDetached()) > 0; }, 5000))
			return false;
	}

	/* The HTTP task waits 2 s before it starts the daemon. */
	return waitFor([] { return httpRequest(kPort, "GET", "/snapit").status == 200; }, 15000);
}

/* The ctrld whose board tree is ours: its ZOL_ROOT names it. */
pid_t WebCtrld::findDetached() const
{
	std::string exe = std::string(ZOL_BINARY_DIR) + "/controller/ctrld";
	std::string mark = "ZOL_ROOT=" + root_;
	std::error_code ec;
	for (const auto &entry : std::filesystem::directory_iterator("/proc", ec)) {
		std::string name = entry.path().filename();
		// Only entries under /proc whose names are all digits are processes.
		if (name.find_first_not_of("0123456789") != std::string::npos)
			continue;
		/* Under an emulator the exe link names the emulator, which puts
		 * the program's path on the command line in front of its own. */
		std::error_code linkEc;
		// Matching either the exe link or any command-line word covers both native and emulated
		// runs.
		bool ours = std::filesystem::read_symlink(entry.path() / "exe", linkEc) == exe;
		std::ifstream cmdline(entry.path() / "cmdline", std::ios::binary);
		std::string word;
		while (!ours && std::getline(cmdline, word, '\0'))
			ours = word == exe;
		if (!ours)
			continue;
		std::ifstream environ(entry.path() / "environ", std::ios::binary);
		std::string var;
		// The process whose environment holds exactly ZOL_ROOT=<root_> is ours; a ctrld with
		// another tree does not match.
		while (std::getline(environ, var, '\0')) {
			if (var == mark)
				return (pid_t)std::stol(name);
		}
	}
	return -1;
}

bool WebCtrld::sendRaw(int msgQId, uint16_t msgId, uint32_t src, uint32_t dst,
		       const std::vector<uint16_t> &fields)
{
	struct {
		long mtype;
		uint8_t text[60];
	} msg = {};
	/* The type word is the header word with its bytes reversed. */
	uint32_t header = src | (uint32_t)msgId << 16;
	// For example, msgId 1 and src 2 give header 0x00010002 and mtype 0x02000100.
	msg.mtype = (long)__builtin_bswap32(header);
	auto be16 = [](uint8_t *p, uint16_t v) {
		p[0] = v >> 8;
		p[1] = v;
	};
	auto be32 = [](uint8_t *p, uint32_t v) {
		p[0] = v >> 24;
		p[1] = v >> 16;
		p[2] = v >> 8;
		p[3] = v;
	};
	// All values are big-endian: msgId in bytes 0-1, bytes 2-3 stay zero, src in 4-7, dst in 8-11,
	// and up to six fields from byte 12.
	be16(msg.text, msgId);
	be32(msg.text + 4, src);
	be32(msg.text + 8, dst);
	for (size_t i = 0; i < fields.size() && i < 6; i++)
		be16(msg.text + 12 + 2 * i, fields[i]);
	// Rounds 16 plus two bytes per field up to a multiple of four: no fields give 16, two give 20
	// and three give 24 (25 & ~3).
	size_t size = (16 + 2 * fields.size() + 3) & ~(size_t)3;
	// With IPC_NOWAIT a full queue fails at once instead of blocking the test.
	return msgsnd(msgQId, &msg, size, IPC_NOWAIT) == 0;
}

/* The stand-in ends on the daemon's stop datagram. */
void WebCtrld::stopMediaDaemon()
{
	int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
	if (fd < 0)
		return;
	// First byte 9, the other 23 bytes zero.
	uint8_t cmd[24] = { 9 };
	sockaddr_in addr = {};
	addr.sin_family = AF_INET;
	addr.sin_port = htons(31415);
	addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	// The result is not checked; if nothing listens, the datagram is simply lost.
	sendto(fd, cmd, sizeof(cmd), 0, (sockaddr *)&addr, sizeof(addr));
	close(fd);
}

void WebCtrld::writeFile(const std::string &devicePath, const std::string &content)
{
	// Missing parent directories are created first, so a file can be placed anywhere in the tree
	// before ctrld starts.
	std::filesystem::create_directories(std::filesystem::path(host(devicePath)).parent_path());
	std::ofstream out(host(devicePath), std::ios::binary | std::ios::trunc);
	out << content;
}

std::string WebCtrld::readFile(const std::string &devicePath) const
{
	// A missing file reads as an empty string, the same as an empty file.
	std::ifstream in(host(devicePath), std::ios::binary);
	std::ostringstream s;
	s << in.rdbuf();
	return s.str();
}

void WebCtrld::remove(const std::string &devicePath)
{
	std::error_code ec;
	// With the error_code overload, a path that does not exist is a no-op.
	std::filesystem::remove_all(host(devicePath), ec);
}

std::vector<std::string> WebCtrld::lines(const std::string &devicePath) const
{
	std::vector<std::string> result;
	std::istringstream in(readFile(devicePath));
	std::string line;
	// getline drops the newlines; a last line without a newline still counts, and a trailing
	// newline adds no empty entry.
	while (std::getline(in, line))
		result.push_back(line);
	return result;
}

bool WebCtrld::waitFor(const std::function<bool()> &done, int timeoutMs)
{
	auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
	for (;;) {
		// done is tried before the deadline is checked, so a timeout of 0 still gives one try; the
		// total can run past the timeout by one 50 ms sleep.
		if (done())
			return true;
		if (std::chrono::steady_clock::now() >= end)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
	}
}
