/*
 * Negotiates the hardware parameters of an already opened PCM handle in a fixed order, then
 * installs them and prepares the device. The order is the full configuration space, interleaved
 * read/write access, signed 16-bit little-endian samples, the nearest rate, the channel count, the
 * nearest period and, only when a buffer size is asked, the nearest buffer size. The granted
 * period goes to the caller's reportPeriod hook before the buffer is set. Each failure prints to
 * standard error and returns OMX_ErrorUndefined, all but the allocation through one exit that
 * frees the parameter block.
 */
#include "alsa_hw.h"

#include <cstdio>

OMX_ERRORTYPE AlsaConfigureHardware(snd_pcm_t *pcm, int channels, int samplerate, int period_size,
				    const AlsaHwSettings &settings)
{
	snd_pcm_hw_params_t *hw = nullptr;
	int err = snd_pcm_hw_params_malloc(&hw);
	if (err < 0) {
		fprintf(stderr, "cannot allocate hardware parameters (%s)\n", snd_strerror(err));
		return OMX_ErrorUndefined;
	}

	// Stays OMX_ErrorUndefined unless every step up to the prepare succeeds, which is what each
	// goto out returns.
	OMX_ERRORTYPE result = OMX_ErrorUndefined;
	unsigned int rate = static_cast<unsigned int>(samplerate);
	snd_pcm_uframes_t period = static_cast<snd_pcm_uframes_t>(period_size);
	snd_pcm_uframes_t buffer = settings.bufferFrames;

	if ((err = snd_pcm_hw_params_any(pcm, hw)) < 0) {
		fprintf(stderr, "cannot initialize hardware parameter structure (%s)\n",
			snd_strerror(err));
		goto out;
	}
	if ((err = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0) {
		fprintf(stderr, "cannot set access type (%s)\n", snd_strerror(err));
		goto out;
	}
	if ((err = snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16_LE)) < 0) {
		fprintf(stderr, "cannot set sample format (%s)\n", snd_strerror(err));
		goto out;
	}
	// The device may round the rate to one it has, so a rate asked of 44100 can come back as
	// 48000; a mismatch is only printed, not treated as failure.
	if ((err = snd_pcm_hw_params_set_rate_near(pcm, hw, &rate, nullptr)) < 0) {
		fprintf(stderr, "cannot set sample rate (%s)\n", snd_strerror(err));
		goto out;
	}
	if (rate != static_cast<unsigned int>(samplerate))
		fprintf(stderr,
			"The rate %d Hz is not supported by the hardware. \t\t\tUsing %d Hz "
			"instead.\n",
			samplerate, static_cast<int>(rate));
	if ((err = snd_pcm_hw_params_set_channels(pcm, hw, static_cast<unsigned int>(channels))) <
	    0) {
		fprintf(stderr, "cannot set channel count (%s)\n", snd_strerror(err));
		goto out;
	}
	if ((err = snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, nullptr)) < 0) {
		fprintf(stderr, "cannot set periodsize (%s)\n", snd_strerror(err));
		goto out;
	}
	// Called on every successful path, so settings.reportPeriod must not be null.
	settings.reportPeriod(static_cast<int>(period), period_size);
	// A bufferFrames of 0 skips this step and leaves the buffer size to the device.
	if (buffer) {
		if ((err = snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer)) < 0) {
			fprintf(stderr, "cannot set buffersize (%s)\n", snd_strerror(err));
			goto out;
		}
		fprintf(stderr, "using buffersize: %d\n", static_cast<int>(buffer));
	}
	if ((err = snd_pcm_hw_params(pcm, hw)) < 0) {
		fprintf(stderr, "cannot set parameters (%s)\n", snd_strerror(err));
		goto out;
	}
	// Freed and nulled before the prepare so that a failing prepare reaching out does not free the
	// block a second time.
	snd_pcm_hw_params_free(hw);
	hw = nullptr;
	if ((err = snd_pcm_prepare(pcm)) < 0) {
		fprintf(stderr, "cannot prepare audio interface for use (%s)\n", snd_strerror(err));
		goto out;
	}
	result = OMX_ErrorNone;
out:
	if (hw)
		snd_pcm_hw_params_free(hw);
	return result;
}
