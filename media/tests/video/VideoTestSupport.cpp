#include "VideoTestSupport.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <sstream>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace videotest
{

namespace
{

// Adds timeoutMs to the current CLOCK_REALTIME time and carries nanoseconds into seconds: 1500 ms
// added to 10 s + 800000000 ns gives 11 s + 1300000000 ns, which carries to 12 s + 300000000 ns;
// one carry is always enough since both parts stay below a second.
struct timespec deadlineIn(int timeoutMs)
{
	struct timespec ts;
	clock_gettime(CLOCK_REALTIME, &ts);
	ts.tv_sec += timeoutMs / 1000;
	ts.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000;
	if (ts.tv_nsec >= 1000000000) {
		ts.tv_sec++;
		ts.tv_nsec -= 1000000000;
	}
	return ts;
}

} // namespace

bool enterNetNamespace()
{
	// Needs the right to create a namespace; a fresh network namespace starts with only a loopback
	// interface, and that interface is down.
	if (unshare(CLONE_NEWNET) != 0)
		return false;
	int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
	if (fd < 0)
		return false;
	struct ifreq ifr;
	memset(&ifr, 0, sizeof(ifr));
	strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
	// The current flags are read first so that setting UP and RUNNING keeps the others; the socket
	// exists only to carry these ioctls.
	bool ok = ioctl(fd, SIOCGIFFLAGS, &ifr) == 0;
	ifr.ifr_flags |= IFF_UP | IFF_RUNNING;
	ok = ok && ioctl(fd, SIOCSIFFLAGS, &ifr) == 0;
	close(fd);
	return ok;
}

// On any failure fd_ ends at -1, which valid() reports; receive on such an object waits out its
// timeout and returns false, since poll ignores a negative descriptor.
UdpReceiver::UdpReceiver(uint16_t port) : fd_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
{
	if (fd_ < 0)
		return;
	/* Room for a second of stream while a test looks elsewhere. */
	int size = 4 << 20;
	setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
	struct sockaddr_in addr;
	memset(&addr, 0, sizeof(addr));
	addr.sin_family = AF_INET;
	addr.sin_port = htons(port);
	addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	if (bind(fd_, reinterpret_cast<struct sockaddr *>(&addr), sizeof(addr)) != 0) {
		close(fd_);
		fd_ = -1;
	}
}

UdpReceiver::~UdpReceiver()
{
	if (fd_ >= 0)
		close(fd_);
}

bool UdpReceiver::receive(std::vector<uint8_t> &out, int timeoutMs)
{
	struct pollfd pfd = { fd_, POLLIN, 0 };
	int n;
	do {
		n = poll(&pfd, 1, timeoutMs);
	} while (n < 0 && errno == EINTR);
	if (n <= 0)
		return false;
	// 70000 bytes exceed the largest IPv4 UDP payload, so a datagram is never cut short; the
	// vector is then shrunk to the received length.
	out.resize(70000);
	ssize_t got = recv(fd_, out.data(), out.size(), 0);
	if (got < 0)
		return false;
	out.resize(got);
	return true;
}

std::vector<std::vector<uint8_t>> UdpReceiver::collect(int timeoutMs)
{
	std::vector<std::vector<uint8_t>> all;
	struct timespec end;
	clock_gettime(CLOCK_MONOTONIC, &end);
	// The deadline is kept in monotonic milliseconds so wall-clock changes cannot stretch or cut
	// the window; each receive waits only for what remains.
	long long endMs = end.tv_sec * 1000LL + end.tv_nsec / 1000000 + timeoutMs;
	for (;;) {
		struct timespec now;
		clock_gettime(CLOCK_MONOTONIC, &now);
		long long left = endMs - (now.tv_sec * 1000LL + now.tv_nsec / 1000000);
		if (left <= 0)
			break;
		std::vector<uint8_t> d;
		if (receive(d, static_cast<int>(left)))
			all.push_back(std::move(d));
	}
	return all;
}

void UdpReceiver::drain()
{
	std::vector<uint8_t> d;
	// A zero timeout makes poll return at once, so this stops at the first moment the queue is
	// empty.
	while (receive(d, 0)) {
	}
}

bool pendFor(semp_t *semp, int timeoutMs)
{
	struct timespec deadline = deadlineIn(timeoutMs);
	bool got = false;
	pthread_mutex_lock(&semp->mutex);
	for (;;) {
		if (semp->semcount > 0) {
			semp->semcount--;
			got = true;
			break;
		}
		// Loops over spurious wakeups; on timeout it still takes a post that arrived meanwhile,
		// giving up only when the count is zero.
		if (pthread_cond_timedwait(&semp->condition, &semp->mutex, &deadline) ==
			    ETIMEDOUT &&
		    semp->semcount == 0)
			break;
	}
	pthread_mutex_unlock(&semp->mutex);
	return got;
}

unsigned countOf(semp_t *semp)
{
	pthread_mutex_lock(&semp->mutex);
	unsigned n = semp->semcount;
	pthread_mutex_unlock(&semp->mutex);
	return n;
}

bool joinFor(pthread_t thread, int timeoutMs)
{
	struct timespec deadline = deadlineIn(timeoutMs);
	// Returns false on timeout, and the thread is then left unjoined.
	return pthread_timedjoin_np(thread, nullptr, &deadline) == 0;
}

TempDir::TempDir()
{
	char templ[] = "/tmp/media_video_XXXXXX";
	// mkdtemp fills in the six X's in place; on failure path_ stays empty and the destructor
	// removes nothing.
	if (mkdtemp(templ))
		path_ = templ;
}

TempDir::~TempDir()
{
	if (path_.empty())
		return;
	std::error_code ignored;
	// The error_code overload keeps removal failures from throwing out of the destructor.
	std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::string &path)
{
	std::ifstream in(path);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

std::vector<std::string> splitLines(const std::string &text)
{
	std::vector<std::string> lines;
	std::istringstream in(text);
	std::string line;
	// getline drops each newline, so a final newline adds no empty line, while an empty line in
	// the middle is kept.
	while (std::getline(in, line))
		lines.push_back(line);
	return lines;
}

} // namespace videotest
