/*
 * Implements ToneCapture as a clock rather than a filled buffer. start records a monotonic start
 * time and arms a periodic timer, due() turns the elapsed time into whole periods of frames, and
 * copy advances consumed_ through the looped tone. An overrun is worked out afresh on each query,
 * from a taken switch file or from due frames running more than a buffer ahead of consumed ones.
 * Both prepare and start clear consumed_ and a taken switch.
 */
#include "tone_capture.h"

#include <ctime>
#include <fcntl.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <utility>

namespace
{

constexpr uint64_t kNsPerSecond = 1000000000;

uint64_t nowNs()
{
	struct timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return static_cast<uint64_t>(ts.tv_sec) * kNsPerSecond + static_cast<uint64_t>(ts.tv_nsec);
}

struct timespec toTimespec(uint64_t ns)
{
	struct timespec ts;
	ts.tv_sec = static_cast<time_t>(ns / kNsPerSecond);
	ts.tv_nsec = static_cast<long>(ns % kNsPerSecond);
	return ts;
}

} // namespace

ToneCapture::ToneCapture(std::vector<int16_t> tone, std::string overrunSwitch)
    : tone_(std::move(tone)), overrunSwitch_(std::move(overrunSwitch))
{
	// TFD_NONBLOCK lets acknowledge drain the timer until read fails instead of blocking; on
	// failure timer_ stays -1, which the plugin factory checks.
	timer_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
}

ToneCapture::~ToneCapture()
{
	if (timer_ >= 0)
		close(timer_);
}

void ToneCapture::configure(unsigned int rate, unsigned int channels, uint64_t periodFrames,
			    uint64_t bufferFrames)
{
	rate_ = rate;
	channels_ = channels;
	// A zero period becomes 1, so due() never divides by zero.
	period_ = periodFrames ? periodFrames : 1;
	buffer_ = bufferFrames;
}

void ToneCapture::setLimits(uint64_t boundary, uint64_t availMin)
{
	// Zero means unset: boundary 0 becomes UINT64_MAX so position's modulo stays defined, and
	// availMin 0 becomes 1.
	boundary_ = boundary ? boundary : UINT64_MAX;
	availMin_ = availMin ? availMin : 1;
}

void ToneCapture::prepare()
{
	running_ = false;
	consumed_ = 0;
	switchTaken_ = false;
}

void ToneCapture::start()
{
	running_ = true;
	consumed_ = 0;
	switchDue_ = UINT64_MAX;
	switchTaken_ = false;
	startNs_ = nowNs();
	/* Rounded up, so that a tick never comes before its period is due. */
	uint64_t periodNs = (period_ * kNsPerSecond + rate_ - 1) / rate_;
	struct itimerspec spec;
	// An absolute first expiry from startNs_ makes the first tick land one period after the
	// instant due() counts from; for example, 1024 frames at 48000 Hz gives 21333334 ns after
	// rounding up.
	spec.it_value = toTimespec(startNs_ + periodNs);
	spec.it_interval = toTimespec(periodNs);
	timerfd_settime(timer_, TFD_TIMER_ABSTIME, &spec, nullptr);
}

void ToneCapture::stop()
{
	running_ = false;
	struct itimerspec spec = {};
	// A zero it_value would only disarm the timer; one relative nanosecond with no interval fires
	// it once, waking a reader blocked in poll.
	spec.it_value.tv_nsec = 1;
	timerfd_settime(timer_, 0, &spec, nullptr);
}

uint64_t ToneCapture::due() const
{
	// While stopped, due equals consumed, so nothing is pending and nothing counts as overrun.
	if (!running_)
		return consumed_;
	uint64_t ns = nowNs() - startNs_;
	// Whole seconds and the remainder are scaled apart to keep ns times rate from overflowing: 1.5
	// s at 48000 Hz gives 48000 + 24000 = 72000, which rounds down to 70 periods of 1024, or 71680
	// frames.
	uint64_t frames = ns / kNsPerSecond * rate_ + ns % kNsPerSecond * rate_ / kNsPerSecond;
	return frames / period_ * period_;
}

void ToneCapture::lookForOverrunSwitch()
{
	if (!running_ || overrunSwitch_.empty())
		return;
	/*
	 * ALSA asks for the position several times per period.  Looking for
	 * the switch file once per period, and once after each read, is as
	 * prompt as a hardware overrun and still fails the very next read.
	 */
	uint64_t now = due();
	// Nothing has changed since the last look: no new period and no read.
	if (now == switchDue_ && consumed_ == switchConsumed_)
		return;
	switchDue_ = now;
	switchConsumed_ = consumed_;
	// A successful unlink both finds and removes the file, so each creation of it is taken once.
	if (unlink(overrunSwitch_.c_str()) == 0)
		switchTaken_ = true;
}

bool ToneCapture::overrun() const
{
	return switchTaken_ || due() - consumed_ > buffer_;
}

int64_t ToneCapture::position() const
{
	if (running_ && overrun())
		return -1;
	return static_cast<int64_t>(due() % boundary_);
}

void ToneCapture::copy(int16_t *const *dst, const unsigned int *step, uint64_t frames)
{
	const uint64_t toneFrames = tone_.size() / 2;
	for (uint64_t i = 0; i < frames; i++) {
		const int16_t *frame = tone_.data() + (consumed_ + i) % toneFrames * 2;
		for (unsigned int c = 0; c < channels_; c++)
			dst[c][i * step[c]] = frame[c < 2 ? c : 1];
	}
	consumed_ += frames;
}

bool ToneCapture::ready() const
{
	return due() - consumed_ >= availMin_;
}

void ToneCapture::acknowledge()
{
	uint64_t expirations;
	// Reads until the non-blocking descriptor has nothing left, so poll stops reporting it
	// readable until the next period.
	while (read(timer_, &expirations, sizeof(expirations)) > 0) {
	}
}
