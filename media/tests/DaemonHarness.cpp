/*
 * Runs a media daemon as a forked child on a temporary board tree and drives it over UDP, for
 * gtest cases that derive from this fixture. SetUp builds the tree with mkboard and opens an
 * unbound control socket. A case then calls launch, waits on ready, steers the daemon with send,
 * and checks its output with fileShows or listen. `pid` stays positive only while a child is
 * running and has not been reaped. ready, exited and TearDown each reap the child, store its wait
 * status in `status` and reset `pid` to -1, and TearDown deletes the tree.
 */
#include "DaemonHarness.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "FreshNamespaces.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

DaemonHarness::DaemonHarness(std::string tmpl) : tmpl_(std::move(tmpl)) {}

void DaemonHarness::SetUp()
{
	/*
	 * Outside fresh namespaces the fixed ports and queue ids are the
	 * host's: a run there would test nothing, and a skip would pass.
	 */
	if (!inFreshNamespaces())
		GTEST_FAIL() << kNeedsFreshNamespaces;
	// mkdtemp rewrites its argument in place, so it gets a writable, NUL-terminated copy of the
	// template and tmpl_ is left unchanged.
	std::vector<char> tmpl(tmpl_.begin(), tmpl_.end());
	tmpl.push_back('\0');
	ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
	root = tmpl.data();
	// mkboard fills the new root; a non-zero exit status fails SetUp before any daemon is
	// launched.
	std::string mkboard = std::string(ZOL_SOURCE_DIR) + "/platform/board/mkboard " + root +
			      " " + ZOL_BINARY_DIR;
	ASSERT_EQ(system(mkboard.c_str()), 0);
	// The socket is never bound, so datagrams leave from an ephemeral port. If socket fails,
	// control stays -1 and TearDown skips the close.
	control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
}

void DaemonHarness::TearDown()
{
	// If pid is -1, no child was launched or it has already been reaped, so there is nothing to
	// stop.
	if (pid > 0) {
		// The child first gets a control datagram with first word 9 and up to 10 s to exit by
		// itself; after that it is killed and reaped so no process outlives the case.
		send({ 9 });
		if (!exited(10s)) {
			kill(pid, SIGKILL);
			waitpid(pid, nullptr, 0);
		}
	}
	if (control >= 0)
		close(control);
	// root is still empty if SetUp failed before mkdtemp, and the rm -rf must never run on an
	// empty path.
	if (!root.empty()) {
		ASSERT_EQ(system(("rm -rf " + root).c_str()), 0);
	}
}

void DaemonHarness::launch(const std::string &exe, const char *name,
			   const std::vector<std::string> &options, const std::string &out,
			   const std::string &err)
{
	pid = fork();
	ASSERT_GE(pid, 0);
	if (pid == 0) {
		// These are set before childEnvironment, so a subclass can override them.
		setenv("ZOL_ROOT", root.c_str(), 1);
		setenv("ALSA_CONFIG_PATH", (root + "/etc/asound.conf").c_str(), 1);
		childEnvironment();
		int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		// When out and err are the same path, both streams share one descriptor, so they append to
		// one file instead of two truncating opens writing over each other.
		int e = err == out ? o : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		dup2(o, 1);
		dup2(e, 2);
		std::vector<char *> argv;
		// argv[0] is `name`, not the path of the executable.
		argv.push_back(const_cast<char *>(name));
		for (const std::string &opt : options)
			argv.push_back(const_cast<char *>(opt.c_str()));
		argv.push_back(nullptr);
		execv(exe.c_str(), argv.data());
		// If execv returns it failed; _exit skips the atexit handlers and stdio flushes inherited
		// from the test process.
		_exit(127);
	}
}

// Polls the kernel's UDP table every 10 ms for up to 10 s. If the child exits first, it is reaped
// and false is returned at once.
bool DaemonHarness::ready()
{
	auto deadline = Clock::now() + 10s;
	while (Clock::now() < deadline) {
		std::string udp = readFile("/proc/net/udp");
		if (udp.find("0100007F:7AB7") != std::string::npos)
			return true;
		if (waitpid(pid, &status, WNOHANG) == pid) {
			pid = -1;
			return false;
		}
		std::this_thread::sleep_for(10ms);
	}
	return false;
}

// Each word takes 4 bytes, lowest first, so at most 6 words fit; unused bytes stay zero. For
// example, send({ 9 }) sends 09 00 00 00 followed by 20 zero bytes.
void DaemonHarness::send(std::initializer_list<int32_t> words, size_t length)
{
	unsigned char bytes[24] = {};
	size_t i = 0;
	for (int32_t w : words) {
		for (int b = 0; b < 4; b++)
			bytes[4 * i + b] =
				static_cast<unsigned char>(static_cast<uint32_t>(w) >> (8 * b));
		i++;
	}
	struct sockaddr_in addr = {};
	addr.sin_family = AF_INET;
	addr.sin_port = htons(31415);
	addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	sendto(control, bytes, length, 0, reinterpret_cast<struct sockaddr *>(&addr), sizeof(addr));
}

// Returns true only once the child has been reaped; on timeout it is left running and pid is
// unchanged.
bool DaemonHarness::exited(std::chrono::seconds limit)
{
	auto deadline = Clock::now() + limit;
	while (Clock::now() < deadline) {
		if (waitpid(pid, &status, WNOHANG) == pid) {
			pid = -1;
			return true;
		}
		std::this_thread::sleep_for(10ms);
	}
	return false;
}

// Counts non-overlapping matches, stopping at `times`, and re-reads the whole file on each 10 ms
// poll. For example, "ab" in "ababab" with times 2 matches at 0 and 2, so it succeeds.
bool DaemonHarness::fileShows(const std::string &path, const std::string &text,
			      std::chrono::seconds limit, int times)
{
	auto deadline = Clock::now() + limit;
	while (Clock::now() < deadline) {
		std::string out = readFile(path);
		int n = 0;
		for (size_t at = out.find(text); at != std::string::npos && n < times;
		     at = out.find(text, at + text.size()))
			n++;
		if (n >= times)
			return true;
		std::this_thread::sleep_for(10ms);
	}
	return false;
}

AacResult DaemonHarness::listen(UdpReceiver &audio, size_t count)
{
	// Datagrams already under way are drained first, so the collected ones belong to a fresh run.
	audio.drainUntilQuiet(0ms, 200ms);
	/* 300 frames last 6.4 s. */
	std::vector<Bytes> d = audio.collect(count, kStreamStart + 5s);
	// Each datagram must carry ADTS.
	for (const Bytes &one : d)
		EXPECT_TRUE(adts(one)) << "datagram of " << one.size() << " bytes";
	EXPECT_EQ(d.size(), count);
	// The collected datagrams are decoded even when fewer than `count` arrived; the count check
	// above records the shortfall.
	return decodeAac(d);
}
