/*
 * GET /status and GET /snapshots/slotN.jpg (200 KB) from the HTTP API, in
 * process with stub tasks answering the status queries, and the same bytes
 * from a bare libmicrohttpd server started with the same daemon flags that
 * reads the file for every request.  Each iteration asks both, one request
 * per connection like the device's clients, one client at a time; the
 * counters give requests per second, the 99th percentile latency of each,
 * and our figure over the bare one.
 *
 * /status costs three synchronous exchanges with tasks besides the page, so
 * its floor is the bare page plus three bare queue-and-FIFO round trips
 * (the peer opens and closes the reply FIFO for every reply, as the tasks
 * do), timed in the same iterations.  The board tree lives on a tmpfs
 * where the host has one, as the device's sysfs lives in memory.
 */
#include <benchmark/benchmark.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/msg.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <microhttpd.h>

#include "HttpClient.h"
#include "HttpdAppTask.h"
#include "WebTestBed.h"
#include "zollog.h"

namespace
{

const char kSnapshot[] = "/mnt/zol/snapshots/slot1.jpg";
const char kSnapshotUrl[] = "/snapshots/slot1.jpg";

/* Serves fixed bodies by URL, nothing else. */
class BareServer
{
public:
	BareServer(const std::string &status, const std::string &snapshot)
	    : status_(status), snapshot_(snapshot)
	{
		daemon_ = MHD_start_daemon(MHD_USE_DEBUG | MHD_USE_SELECT_INTERNALLY, 0, nullptr,
					   nullptr, answer, this, MHD_OPTION_CONNECTION_TIMEOUT,
					   HttpdAppTask::kConnectionTimeout, MHD_OPTION_END);
	}
	~BareServer()
	{
		if (daemon_)
			MHD_stop_daemon(daemon_);
	}

	unsigned short port() const
	{
		if (!daemon_)
			return 0;
		return MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT)->port;
	}

private:
	static enum MHD_Result answer(void *cls, struct MHD_Connection *connection, const char *url,
				      const char *, const char *, const char *, size_t *,
				      void **conCls)
	{
		/* Answer on the second call, as a server that could read a body would. */
		static int first;
		if (!*conCls) {
			*conCls = &first;
			return MHD_YES;
		}
		BareServer *self = (BareServer *)cls;
		struct MHD_Response *response;
		if (strcmp(url, "/status") == 0)
			response = MHD_create_response_from_buffer(self->status_.size(),
								   (void *)self->status_.data(),
								   MHD_RESPMEM_PERSISTENT);
		else
			response = readFile(self->snapshot_);
		if (!response)
			return MHD_NO;
		enum MHD_Result ret = MHD_queue_response(connection, 200, response);
		MHD_destroy_response(response);
		return ret;
	}

	/* The plainest server of a file: its size, one read, the buffer handed over. */
	static struct MHD_Response *readFile(const std::string &path)
	{
		int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
		if (fd < 0)
			return nullptr;
		struct stat st;
		void *buf = nullptr;
		ssize_t n = -1;
		if (fstat(fd, &st) == 0 && (buf = malloc((size_t)st.st_size + 1)))
			n = read(fd, buf, (size_t)st.st_size);
		close(fd);
		if (n < 0) {
			free(buf);
			return nullptr;
		}
		return MHD_create_response_from_buffer(n, buf, MHD_RESPMEM_MUST_FREE);
	}

	std::string status_;
	std::string snapshot_;
	struct MHD_Daemon *daemon_;
};

/*
 * The bare exchange: a 16-byte request by msgsnd to a peer thread that
 * answers 20 bytes into the requester's FIFO, opened and closed per reply.
 */
class BareExchange
{
public:
	BareExchange(const std::string &fifoPath) : fifoPath_(fifoPath)
	{
		queue_ = msgget(IPC_PRIVATE, IPC_CREAT | 0600);
		if (queue_ < 0 || mkfifo(fifoPath_.c_str(), 0660) < 0)
			return;
		fifo_ = open(fifoPath_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
		peer_ = std::thread([this] { serve(); });
	}
	~BareExchange()
	{
		/* Removing the queue ends the peer's receive. */
		if (queue_ >= 0)
			msgctl(queue_, IPC_RMID, nullptr);
		if (peer_.joinable())
			peer_.join();
		if (fifo_ >= 0)
			close(fifo_);
		unlink(fifoPath_.c_str());
	}

	bool ready() const { return fifo_ >= 0; }

	bool exchange()
	{
		Message tx = {};
		tx.mtype = 1;
		if (msgsnd(queue_, &tx, kRequest, 0) < 0)
			return false;
		unsigned char reply[kReply];
		struct pollfd pfd = { fifo_, POLLIN, 0 };
		return poll(&pfd, 1, 3000) == 1 && read(fifo_, reply, sizeof(reply)) == kReply;
	}

private:
	static constexpr int kRequest = 16;
	static constexpr int kReply = 20;

	struct Message {
		long mtype;
		unsigned char text[64];
	};

	void serve()
	{
		Message rx;
		unsigned char reply[kReply] = {};
		for (;;) {
			ssize_t n = msgrcv(queue_, &rx, sizeof(rx.text), 0, 0);
			if (n < 0 && errno == EINTR)
				continue;
			if (n < 0)
				return;
			memcpy(reply, rx.text, kRequest);
			int fd = open(fifoPath_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
			if (fd < 0)
				continue;
			if (write(fd, reply, sizeof(reply)) < 0)
				perror("bare peer");
			close(fd);
		}
	}

	std::string fifoPath_;
	int queue_ = -1;
	int fifo_ = -1;
	std::thread peer_;
};

const char *boardParent()
{
	struct stat st;
	return stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
}

struct Servers {
	Servers() : bed(WebTestBed::kAllTasks, boardParent())
	{
		std::string jpeg(200 * 1024, '\0');
		for (size_t i = 0; i < jpeg.size(); i++)
			jpeg[i] = (char)(i * 131 + (i >> 9));
		bed.writeFile(kSnapshot, jpeg);
		/* The controller starts with its stream log off; the test bed turns it on. */
		zol::log << zol::disable;
		/* The page does not change between requests: the bare server gets a copy. */
		std::string status = bed.get("/status").body;
		bare = std::make_unique<BareServer>(status, bed.host(kSnapshot));
		exchange = std::make_unique<BareExchange>(bed.host("/tmp/bare.fifo"));
	}

	WebTestBed bed;
	std::unique_ptr<BareServer> bare;
	std::unique_ptr<BareExchange> exchange;
};

Servers &servers()
{
	static Servers s;
	return s;
}

double p99(std::vector<double> v)
{
	if (v.empty())
		return 0;
	size_t k = v.size() * 99 / 100;
	std::nth_element(v.begin(), v.begin() + k, v.end());
	return v[k];
}

double sum(const std::vector<double> &v)
{
	double s = 0;
	for (double x : v)
		s += x;
	return s;
}

double micros(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
	return std::chrono::duration<double, std::micro>(b - a).count();
}

/* `exchanges` bare round trips per request make the floor of our figure. */
void compare(benchmark::State &state, const char *url, int exchanges)
{
	Servers &s = servers();
	if (!s.bed.ready() || !s.bare->port() || !s.exchange->ready()) {
		state.SkipWithError("servers did not start");
		return;
	}

	std::vector<double> ours, bare, floor;
	for (auto _ : state) {
		auto t0 = std::chrono::steady_clock::now();
		HttpReply a = httpRequest(s.bed.port(), "GET", url);
		auto t1 = std::chrono::steady_clock::now();
		HttpReply b = httpRequest(s.bare->port(), "GET", url);
		auto t2 = std::chrono::steady_clock::now();
		bool exchanged = true;
		for (int i = 0; i < exchanges; i++)
			exchanged = s.exchange->exchange() && exchanged;
		auto t3 = std::chrono::steady_clock::now();
		if (a.status != 200 || b.status != 200 || a.body != b.body || !exchanged) {
			state.SkipWithError("answers differ");
			return;
		}
		ours.push_back(micros(t0, t1));
		bare.push_back(micros(t1, t2));
		floor.push_back(micros(t1, t3));
	}

	double oursRps = ours.size() / sum(ours) * 1e6;
	double bareRps = bare.size() / sum(bare) * 1e6;
	state.counters["zol_rps"] = oursRps;
	state.counters["bare_rps"] = bareRps;
	state.counters["rps_ratio"] = oursRps / bareRps;
	state.counters["zol_p99_us"] = p99(ours);
	state.counters["bare_p99_us"] = p99(bare);
	state.counters["p99_ratio"] = p99(ours) / p99(bare);
	if (exchanges) {
		double floorRps = floor.size() / sum(floor) * 1e6;
		state.counters["floor_rps"] = floorRps;
		state.counters["floor_ratio"] = oursRps / floorRps;
	}
}

} /* namespace */

/* Interleaved repetitions: drift of a shared host hits both servers alike. */
BENCHMARK_CAPTURE(compare, status, "/status", 3)
	->MinTime(2.0)
	->Repetitions(4)
	->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(compare, snapshot_file, kSnapshotUrl, 0)
	->MinTime(2.0)
	->Repetitions(4)
	->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
	std::vector<char *> args(argv, argv + argc);
	char interleave[] = "--benchmark_enable_random_interleaving=true";
	args.insert(args.begin() + 1, interleave);
	int nargs = (int)args.size();
	benchmark::Initialize(&nargs, args.data());
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
