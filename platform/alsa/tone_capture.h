/*
 * One capture stream of a board audio input: a recorded test tone handed
 * out at the rate of a sample clock, as a codec's ADC would fill the DMA
 * buffer.  Frames become due a whole period at a time; a reader that falls
 * more than a buffer behind has overrun.  A timer descriptor becomes
 * readable at each period boundary, so a blocked reader sleeps until its
 * samples are due instead of spinning.
 */
#ifndef PLATFORM_ALSA_TONE_CAPTURE_H
#define PLATFORM_ALSA_TONE_CAPTURE_H

#include <cstdint>
#include <string>
#include <vector>

class ToneCapture
{
public:
	/*
	 * tone: interleaved stereo 16-bit samples, played in a loop.
	 * overrunSwitch: a file whose appearance forces the next overrun (it
	 * is removed when taken); empty for none.
	 */
	ToneCapture(std::vector<int16_t> tone, std::string overrunSwitch);
	~ToneCapture();
	ToneCapture(const ToneCapture &) = delete;
	ToneCapture &operator=(const ToneCapture &) = delete;

	/* The timer descriptor, or -1 when it could not be made. */
	int timerFd() const { return timer_; }

	void configure(unsigned int rate, unsigned int channels, uint64_t periodFrames,
		       uint64_t bufferFrames);
	void setLimits(uint64_t boundary, uint64_t availMin);

	void prepare();
	void start();
	/* Stops the clock and wakes a reader blocked on the descriptor. */
	void stop();

	/*
	 * Takes the overrun switch if its file has appeared (removing it): the
	 * stream has then overrun until it is prepared again.  Looks for the
	 * file at most once per period and once after each read.
	 */
	void lookForOverrunSwitch();
	/* Frames due since the start, modulo the boundary; -1 after an overrun. */
	int64_t position() const;
	/*
	 * Copies the next frames of the tone; dst[c] and step[c] (in
	 * samples) give where channel c of frame i goes: dst[c][i * step[c]].
	 */
	void copy(int16_t *const *dst, const unsigned int *step, uint64_t frames);
	/* True when a reader waiting for availMin frames can go on. */
	bool ready() const;
	/* Clears the timer's expirations. */
	void acknowledge();

private:
	uint64_t due() const;
	bool overrun() const;

	std::vector<int16_t> tone_;
	std::string overrunSwitch_;
	int timer_ = -1;

	unsigned int rate_ = 48000;
	unsigned int channels_ = 2;
	uint64_t period_ = 1024;
	uint64_t buffer_ = 16384;
	uint64_t boundary_ = UINT64_MAX;
	uint64_t availMin_ = 1024;

	bool running_ = false;
	uint64_t startNs_ = 0;
	/* Frames handed to the reader since the start. */
	uint64_t consumed_ = 0;
	/* Frames due and taken when the switch file was last looked for. */
	uint64_t switchDue_ = UINT64_MAX;
	uint64_t switchConsumed_ = UINT64_MAX;
	bool switchTaken_ = false;
};

#endif
