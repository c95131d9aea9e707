/*
 * The "zoltone" PCM type of the board's ALSA configuration: a capture-only
 * external I/O plugin around ToneCapture.
 *
 *	pcm.digital {
 *		type zoltone
 *		file "/path/of/tone.raw"	# stereo S16_LE, played in a loop
 *		overrun_switch "/path"		# optional: touch it to force an overrun
 *	}
 */
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <poll.h>

#include "tone_capture.h"

namespace
{

// Owns the ioplug header and the capture; the ALSA PCM holds it through io->private_data until
// toneClose frees it.
struct TonePcm {
	snd_pcm_ioplug_t io = {};
	std::unique_ptr<ToneCapture> capture;
};

ToneCapture &captureOf(snd_pcm_ioplug_t *io)
{
	return *static_cast<TonePcm *>(io->private_data)->capture;
}

int toneStart(snd_pcm_ioplug_t *io)
{
	captureOf(io).start();
	return 0;
}

int toneStop(snd_pcm_ioplug_t *io)
{
	captureOf(io).stop();
	return 0;
}

snd_pcm_sframes_t tonePointer(snd_pcm_ioplug_t *io)
{
	ToneCapture &capture = captureOf(io);
	capture.lookForOverrunSwitch();
	int64_t position = capture.position();
	// -EPIPE is how a pointer callback reports an xrun to ALSA.
	return position < 0 ? -EPIPE : static_cast<snd_pcm_sframes_t>(position);
}

snd_pcm_sframes_t toneTransfer(snd_pcm_ioplug_t *io, const snd_pcm_channel_area_t *areas,
			       snd_pcm_uframes_t offset, snd_pcm_uframes_t size)
{
	int16_t *dst[2];
	unsigned int step[2];
	// At most two channel areas are filled, matching the two entries of dst and step.
	for (unsigned int c = 0; c < io->channels && c < 2; c++) {
		char *base = static_cast<char *>(areas[c].addr);
		// ALSA gives first and step in bits, so the byte offset is divided by 8.
		dst[c] = reinterpret_cast<int16_t *>(base +
						     (areas[c].first + offset * areas[c].step) / 8);
		// Bits to 16-bit samples: interleaved stereo has a step of 32 bits, so 2 samples.
		step[c] = areas[c].step / 16;
	}
	captureOf(io).copy(dst, step, size);
	return static_cast<snd_pcm_sframes_t>(size);
}

// A value ALSA does not fill stays 0, which setLimits turns into its default.
int toneSwParams(snd_pcm_ioplug_t *io, snd_pcm_sw_params_t *params)
{
	snd_pcm_uframes_t boundary = 0, availMin = 0;
	snd_pcm_sw_params_get_boundary(params, &boundary);
	snd_pcm_sw_params_get_avail_min(params, &availMin);
	captureOf(io).setLimits(boundary, availMin);
	return 0;
}

int tonePrepare(snd_pcm_ioplug_t *io)
{
	ToneCapture &capture = captureOf(io);
	// Hardware parameters are fixed by prepare time, so the capture is configured here before its
	// counters are reset.
	capture.configure(io->rate, io->channels, io->period_size, io->buffer_size);
	capture.prepare();
	return 0;
}

int tonePollRevents(snd_pcm_ioplug_t *io, struct pollfd *, unsigned int, unsigned short *revents)
{
	ToneCapture &capture = captureOf(io);
	// The timer is drained first so poll does not keep waking on expirations already seen.
	capture.acknowledge();
	if (io->state != SND_PCM_STATE_RUNNING) {
		*revents = POLLERR;
	} else {
		capture.lookForOverrunSwitch();
		if (capture.position() < 0) {
			// Setting XRUN lets the next read fail with an overrun instead of waiting.
			snd_pcm_ioplug_set_state(io, SND_PCM_STATE_XRUN);
			*revents = POLLERR;
		} else {
			*revents = capture.ready() ? POLLIN : 0;
		}
	}
	return 0;
}

int toneClose(snd_pcm_ioplug_t *io)
{
	// Deleting the TonePcm also destroys the ToneCapture, whose destructor closes the timer.
	delete static_cast<TonePcm *>(io->private_data);
	return 0;
}

// Built once by an immediately called lambda; callbacks not set stay null.
const snd_pcm_ioplug_callback_t kCallbacks = [] {
	snd_pcm_ioplug_callback_t cb = {};
	cb.start = toneStart;
	cb.stop = toneStop;
	cb.pointer = tonePointer;
	cb.transfer = toneTransfer;
	cb.close = toneClose;
	cb.sw_params = toneSwParams;
	cb.prepare = tonePrepare;
	cb.poll_revents = tonePollRevents;
	return cb;
}();

/* The tone: stereo frames of little-endian 16-bit samples. */
bool loadTone(const char *path, std::vector<int16_t> *tone)
{
	FILE *in = fopen(path, "rbe");
	if (!in)
		return false;
	unsigned char b[4];
	// Four bytes make one stereo frame, assembled as little-endian regardless of host order; a
	// trailing partial frame is dropped.
	while (fread(b, 1, sizeof(b), in) == sizeof(b)) {
		tone->push_back(static_cast<int16_t>(b[0] | b[1] << 8));
		tone->push_back(static_cast<int16_t>(b[2] | b[3] << 8));
	}
	fclose(in);
	// An empty tone is refused, so copy never takes a modulo by zero frames.
	return !tone->empty();
}

// Limits ALSA's hardware negotiation to what copy can fill: interleaved S16_LE, one or two
// channels; 64 period bytes of 16-bit stereo is 16 frames.
int setConstraints(snd_pcm_ioplug_t *io)
{
	static const unsigned int access[] = { SND_PCM_ACCESS_RW_INTERLEAVED };
	static const unsigned int formats[] = { SND_PCM_FORMAT_S16_LE };
	int err;
	if ((err = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_ACCESS, 1, access)) < 0 ||
	    (err = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_FORMAT, 1, formats)) < 0 ||
	    (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_CHANNELS, 1, 2)) < 0 ||
	    (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_RATE, 8000, 192000)) < 0 ||
	    (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 64, 65536)) <
		    0 ||
	    (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_BUFFER_BYTES, 256,
						   262144)) < 0 ||
	    (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIODS, 2, 1024)) < 0)
		return err;
	return 0;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) SND_PCM_PLUGIN_DEFINE_FUNC(zoltone)
{
	const char *file = nullptr;
	const char *overrunSwitch = "";
	snd_config_iterator_t i, next;
	snd_config_for_each(i, next, conf)
	{
		snd_config_t *n = snd_config_iterator_entry(i);
		const char *id;
		if (snd_config_get_id(n, &id) < 0)
			continue;
		// Keys that the ALSA configuration itself adds are skipped.
		if (!strcmp(id, "comment") || !strcmp(id, "type") || !strcmp(id, "hint"))
			continue;
		if (!strcmp(id, "file") && snd_config_get_string(n, &file) >= 0)
			continue;
		if (!strcmp(id, "overrun_switch") && snd_config_get_string(n, &overrunSwitch) >= 0)
			continue;
		SNDERR("Unknown field %s", id);
		return -EINVAL;
	}
	(void)root;
	if (stream != SND_PCM_STREAM_CAPTURE) {
		SNDERR("%s is a capture device", name);
		return -EINVAL;
	}
	std::vector<int16_t> tone;
	// A missing file key and an unreadable or empty file both end in -ENOENT.
	if (!file || !loadTone(file, &tone)) {
		SNDERR("cannot read the tone %s", file ? file : "(no file given)");
		return -ENOENT;
	}

	auto pcm = std::make_unique<TonePcm>();
	pcm->capture = std::make_unique<ToneCapture>(std::move(tone), overrunSwitch);
	if (pcm->capture->timerFd() < 0)
		return -errno;
	snd_pcm_ioplug_t *io = &pcm->io;
	io->version = SND_PCM_IOPLUG_VERSION;
	io->name = "Board audio input (test tone)";
	io->flags = SND_PCM_IOPLUG_FLAG_MONOTONIC | SND_PCM_IOPLUG_FLAG_BOUNDARY_WA;
	// The timer descriptor is what ALSA polls, so a reader wakes once per period.
	io->poll_fd = pcm->capture->timerFd();
	io->poll_events = POLLIN;
	io->callback = &kCallbacks;
	io->private_data = pcm.get();

	int err = snd_pcm_ioplug_create(io, name, stream, mode);
	// pcm is still owned here, so returning frees it.
	if (err < 0)
		return err;
	if ((err = setConstraints(io)) < 0) {
		/* Deleting the PCM runs the close callback, which frees it. */
		snd_pcm_ioplug_delete(io);
		// The close callback has already deleted the object, so ownership is dropped rather than
		// freeing it twice.
		pcm.release();
		return err;
	}
	*pcmp = io->pcm;
	// From here the ALSA PCM owns the object and toneClose frees it.
	pcm.release();
	return 0;
}

__attribute__((visibility("default"))) SND_PCM_PLUGIN_SYMBOL(zoltone)
}
