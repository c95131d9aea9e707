/*
 * GET /status and GET /snapshots/slotN.jpg (200 KB) from the HTTP API, in
 * process with stub tasks answering the status queries, and the same bytes
 * from a bare libmicrohttpd server started with the same daemon flags.
 * Each iteration asks both, one request per connection like the device's
 * clients; the counters give requests per second and the 99th percentile
 * latency of each, and our figure over the bare one.
 */
#include <benchmark/benchmark.h>

#include <string.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <microhttpd.h>

#include "HttpClient.h"
#include "HttpdAppTask.h"
#include "WebTestBed.h"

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
		const std::string &body =
			strcmp(url, "/status") == 0 ? self->status_ : self->snapshot_;
		struct MHD_Response *response = MHD_create_response_from_buffer(
			body.size(), (void *)body.data(), MHD_RESPMEM_PERSISTENT);
		enum MHD_Result ret = MHD_queue_response(connection, 200, response);
		MHD_destroy_response(response);
		return ret;
	}

	std::string status_;
	std::string snapshot_;
	struct MHD_Daemon *daemon_;
};

struct Servers {
	Servers()
	{
		std::string jpeg(200 * 1024, '\0');
		for (size_t i = 0; i < jpeg.size(); i++)
			jpeg[i] = (char)(i * 131 + (i >> 9));
		bed.writeFile(kSnapshot, jpeg);
		/* The page does not change between requests: the bare server gets a copy. */
		std::string status = bed.get("/status").body;
		bare = std::make_unique<BareServer>(status, jpeg);
	}

	WebTestBed bed;
	std::unique_ptr<BareServer> bare;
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

void compare(benchmark::State &state, const char *url)
{
	Servers &s = servers();
	if (!s.bed.ready() || !s.bare->port()) {
		state.SkipWithError("servers did not start");
		return;
	}

	std::vector<double> ours, bare;
	for (auto _ : state) {
		auto t0 = std::chrono::steady_clock::now();
		HttpReply a = httpRequest(s.bed.port(), "GET", url);
		auto t1 = std::chrono::steady_clock::now();
		HttpReply b = httpRequest(s.bare->port(), "GET", url);
		auto t2 = std::chrono::steady_clock::now();
		if (a.status != 200 || b.status != 200 || a.body != b.body) {
			state.SkipWithError("answers differ");
			return;
		}
		ours.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
		bare.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
	}

	double oursRps = ours.size() / sum(ours) * 1e6;
	double bareRps = bare.size() / sum(bare) * 1e6;
	state.counters["zol_rps"] = oursRps;
	state.counters["bare_rps"] = bareRps;
	state.counters["rps_ratio"] = oursRps / bareRps;
	state.counters["zol_p99_us"] = p99(ours);
	state.counters["bare_p99_us"] = p99(bare);
	state.counters["p99_ratio"] = p99(ours) / p99(bare);
}

} /* namespace */

BENCHMARK_CAPTURE(compare, status, "/status")->MinTime(5.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(compare, snapshot_file, kSnapshotUrl)
	->MinTime(5.0)
	->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
