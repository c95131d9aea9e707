/*
 * Frames per second of capture, deinterlacer/scaler and H.264 encoder
 * chained at 1920x1080 (no display to pace them), and the share of the
 * process's CPU time spent outside libx264: in the components' own threads
 * (test picture, scaling, buffer hand-over), less what the encoder's thread
 * spends inside libx264 itself.
 */
#include "Component.h"
#include "H264Encoder.h"
#include "VideoChain.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

namespace
{

using zol::platform::Component;
using zol::platform::H264Encoder;

int64_t processCpuNs()
{
	struct timespec ts;
	clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
	return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t wallNs()
{
	struct timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t workersCpuNs(VideoChain &chain)
{
	int64_t sum = 0;
	for (OmxTestClient *c : { chain.capture(), chain.scaler(), chain.encoder() })
		sum += Component::fromHandle(c->handle())->workerCpuNs();
	return sum;
}

/* range(0): pictures; range(1): 0 the media daemon's settings, 1 the test daemon's. */
void captureScalerEncoder1080p(benchmark::State &state)
{
	OMX_Init();
	double frames = 0;
	double seconds = 0;
	double outside = 0;
	double total = 0;
	for (auto _ : state) {
		ChainOptions o;
		o.width = 1920;
		o.height = 1080;
		o.frameRate = 60;
		o.benchSettings = state.range(1) != 0;
		o.bitrate = o.benchSettings ? 6000000 : 3000000;
		o.withDisplay = false;
		/* A source faster than any encoder: the chain runs as fast as it can. */
		o.frameIntervalUs = 1000;
		o.frames = static_cast<size_t>(state.range(0));

		VideoChain chain(o);
		if (!chain.build()) {
			state.SkipWithError("the chain does not build");
			break;
		}
		int64_t wall0 = wallNs();
		int64_t cpu0 = processCpuNs();
		int64_t ours0 = workersCpuNs(chain);
		uint64_t x2640 = H264Encoder::x264ThreadCpuNs();
		if (!chain.run(std::chrono::seconds(120))) {
			state.SkipWithError("the chain stalled");
			break;
		}
		int64_t ours = workersCpuNs(chain) - ours0 -
			       static_cast<int64_t>(H264Encoder::x264ThreadCpuNs() - x2640);
		int64_t cpu = processCpuNs() - cpu0;
		int64_t wall = wallNs() - wall0;
		chain.teardown();

		state.SetIterationTime(wall / 1e9);
		frames += o.frames;
		seconds += wall / 1e9;
		outside += ours;
		total += cpu;
	}
	OMX_Deinit();
	state.counters["fps"] = frames / seconds;
	state.counters["outside_x264_share"] = total > 0 ? outside / total : 0;
	state.counters["cpu_cores_busy"] = total / 1e9 / seconds;
}

BENCHMARK(captureScalerEncoder1080p)
	->Args({ 240, 0 })
	->Args({ 240, 1 })
	->Iterations(2)
	->UseManualTime()
	->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
