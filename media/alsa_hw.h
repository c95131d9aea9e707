/*
 * Hardware settings of an opened ALSA capture handle, as both daemons'
 * audio threads give them: interleaved signed 16-bit little-endian samples
 * at the asked rate, channel count and period, then the device prepared.
 * Every failure prints its line on standard error.
 */
#ifndef MEDIA_ALSA_HW_H
#define MEDIA_ALSA_HW_H

#include <OMX_Core.h>
#include <alsa/asoundlib.h>

struct AlsaHwSettings {
	/* Told the period the device granted against the one asked for. */
	void (*reportPeriod)(int granted, int requested);
	/* Frames of the device's buffer; 0 keeps the device's own size. */
	snd_pcm_uframes_t bufferFrames;
};

OMX_ERRORTYPE AlsaConfigureHardware(snd_pcm_t *pcm, int channels, int samplerate, int period_size,
				    const AlsaHwSettings &settings);

#endif
