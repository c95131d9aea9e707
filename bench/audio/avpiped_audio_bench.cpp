/*
 * avpiped at 720p30 on a board tree in memory, with and without its audio
 * thread: the CPU share of the daemon (ticks of the process over wall time,
 * in per cent of one core) and the rate of AAC datagrams on 127.0.0.1:27183.
 * The streams are switched on, so the video chain runs and sends in both
 * cases; the difference of the two shares is what the audio path costs.
 *
 * The daemon's ports are fixed: the benchmark runs itself in fresh
 * namespaces through platform/testing/nsrun.  The window is 60 s by
 * default; ZOL_BENCH_SECONDS sets another.  The video encoder's own share
 * varies by a point or two from run to run, as much as the audio path
 * costs: compare the means of --benchmark_repetitions=3 or more.
 */
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "FreshNamespaces.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace
{

int udpSocket(uint16_t port)
{
	int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
	struct sockaddr_in addr = {};
	addr.sin_family = AF_INET;
	addr.sin_port = htons(port);
	addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	if (port && bind(fd, reinterpret_cast<struct sockaddr *>(&addr), sizeof(addr)) != 0) {
		close(fd);
		return -1;
	}
	return fd;
}

void sendCommand(int fd, int32_t code)
{
	unsigned char bytes[24] = {};
	for (int b = 0; b < 4; b++)
		bytes[b] = static_cast<unsigned char>(static_cast<uint32_t>(code) >> (8 * b));
	struct sockaddr_in addr = {};
	addr.sin_family = AF_INET;
	addr.sin_port = htons(31415);
	addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	sendto(fd, bytes, sizeof(bytes), 0, reinterpret_cast<struct sockaddr *>(&addr),
	       sizeof(addr));
}

/* User and system ticks of the process, from /proc/<pid>/stat. */
long cpuTicks(pid_t pid)
{
	std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
	std::string stat((std::istreambuf_iterator<char>(in)), {});
	size_t at = stat.rfind(')');
	if (at == std::string::npos)
		return -1;
	/* Fields after the name: state is 3, utime 14 and stime 15. */
	std::vector<std::string> fields;
	size_t pos = at + 2;
	while (pos < stat.size() && fields.size() < 13) {
		size_t end = stat.find(' ', pos);
		fields.push_back(stat.substr(pos, end - pos));
		pos = end + 1;
	}
	if (fields.size() < 13)
		return -1;
	return std::stol(fields[11]) + std::stol(fields[12]);
}

bool controlBound()
{
	std::ifstream in("/proc/net/udp");
	std::string udp((std::istreambuf_iterator<char>(in)), {});
	return udp.find("0100007F:7AB7") != std::string::npos;
}

class Daemon
{
public:
	Daemon(const std::string &root, int audio) : root_(root)
	{
		pid_ = fork();
		if (pid_ == 0) {
			setenv("ZOL_ROOT", root.c_str(), 1);
			setenv("ALSA_CONFIG_PATH", (root + "/etc/asound.conf").c_str(), 1);
			int log = open((root + "/avpiped.log").c_str(),
				       O_WRONLY | O_CREAT | O_TRUNC, 0644);
			dup2(log, 1);
			dup2(log, 2);
			std::string exe = std::string(ZOL_BINARY_DIR) + "/media/avpiped";
			std::string a = std::to_string(audio);
			execl(exe.c_str(), "avpiped.xv5T", "-w", "1280", "-h", "720", "-i", "0",
			      "-f", "30", "-a", a.c_str(), static_cast<char *>(nullptr));
			_exit(127);
		}
	}

	~Daemon()
	{
		if (pid_ <= 0)
			return;
		int fd = udpSocket(0);
		sendCommand(fd, 9);
		close(fd);
		for (int i = 0; i < 500; i++) {
			if (waitpid(pid_, nullptr, WNOHANG) == pid_)
				return;
			std::this_thread::sleep_for(20ms);
		}
		kill(pid_, SIGKILL);
		waitpid(pid_, nullptr, 0);
	}

	pid_t pid() const { return pid_; }

	bool ready() const
	{
		for (int i = 0; i < 500; i++) {
			if (controlBound())
				return true;
			std::this_thread::sleep_for(20ms);
		}
		return false;
	}

private:
	std::string root_;
	pid_t pid_;
};

std::string gRoot;

std::chrono::seconds window()
{
	const char *s = getenv("ZOL_BENCH_SECONDS");
	return std::chrono::seconds(s && atoi(s) > 0 ? atoi(s) : 60);
}

void BM_Avpiped720p30(benchmark::State &state)
{
	const int audio = static_cast<int>(state.range(0));
	for (auto _ : state) {
		int aac = udpSocket(27183);
		int video = udpSocket(27182);
		int control = udpSocket(0);
		if (aac < 0 || video < 0) {
			state.SkipWithError("the output ports are taken");
			break;
		}
		Daemon daemon(gRoot, audio);
		if (!daemon.ready()) {
			state.SkipWithError("avpiped did not start");
			break;
		}
		sendCommand(control, 7);
		/* Past the start-up: the encoders run and the streams flow. */
		std::this_thread::sleep_for(3s);
		char scratch[65536];
		while (recv(aac, scratch, sizeof(scratch), MSG_DONTWAIT) > 0) {
		}

		long ticks0 = cpuTicks(daemon.pid());
		auto t0 = Clock::now();
		auto end = t0 + window();
		long frames = 0;
		for (auto now = t0; now < end; now = Clock::now()) {
			struct pollfd p = { aac, POLLIN, 0 };
			int ms = static_cast<int>(
				std::chrono::duration_cast<std::chrono::milliseconds>(end - now)
					.count());
			if (poll(&p, 1, ms) > 0 && recv(aac, scratch, sizeof(scratch), 0) > 0)
				frames++;
			/* Video piles up unread; only its drops cost the kernel. */
		}
		double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
		long ticks1 = cpuTicks(daemon.pid());
		state.SetIterationTime(seconds);

		state.counters["cpu_percent"] = 100.0 * static_cast<double>(ticks1 - ticks0) /
						sysconf(_SC_CLK_TCK) / seconds;
		state.counters["aac_fps"] = static_cast<double>(frames) / seconds;
		state.counters["aac_rate_error_percent"] =
			audio ? 100.0 * (static_cast<double>(frames) / seconds / (48000.0 / 1024) -
					 1)
			      : 0;
		close(control);
		close(video);
		close(aac);
	}
}

BENCHMARK(BM_Avpiped720p30)
	->ArgName("audio")
	->Arg(0)
	->Arg(1)
	->Iterations(1)
	->UseManualTime()
	->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
	if (!inFreshNamespaces()) {
		std::vector<char *> args;
		std::string nsrun = std::string(ZOL_SOURCE_DIR) + "/platform/testing/nsrun";
		args.push_back(const_cast<char *>(nsrun.c_str()));
		for (int i = 0; i < argc; i++)
			args.push_back(argv[i]);
		args.push_back(nullptr);
		execv(nsrun.c_str(), args.data());
		perror("nsrun");
		return 1;
	}

	/* The board tree lives in memory, as sysfs and /tmp do on the board. */
	char tmpl[] = "/dev/shm/avpiped-bench-XXXXXX";
	if (!mkdtemp(tmpl))
		return 1;
	gRoot = tmpl;
	std::string mkboard = std::string(ZOL_SOURCE_DIR) + "/platform/board/mkboard " + gRoot +
			      " " + ZOL_BINARY_DIR + " >/dev/null";
	if (system(mkboard.c_str()) != 0)
		return 1;

	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return system(("rm -rf " + gRoot).c_str()) == 0 ? 0 : 1;
}
