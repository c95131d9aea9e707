/*
 * Audio thread of the bench: PCM from the ALSA device "default", AAC from
 * the DSP encoder component, one UDP datagram per encoded buffer to
 * 127.0.0.1:27183 while the audio stream flag is set.  The client calls and
 * callbacks are the media daemon's (aenc_client.h).
 */
#ifndef MEDIA_TEST_AENC_TEST_H
#define MEDIA_TEST_AENC_TEST_H

#include <OMX_Component.h>
#include <OMX_Core.h>
#include <alsa/asoundlib.h>
#include <atomic>
#include <cstdint>
#include <cstdio>

#include "aenc_client.h"
#include "audio_udp_bridge.h"
#include "avpipe_test.h"

/*
 * The bench's client: the encoder client with an input file.  Nothing opens
 * one: the record is allocated zeroed, fIn stays null and every input buffer
 * comes from ALSA.
 */
struct AENC_TestClient {
	AENC_Client client;
	FILE *fIn;
	int64_t InFileSize; /* bytes of the input file left */
};

/* ALSA capture from the device "default" (alsa_test.cpp). */
OMX_ERRORTYPE ConfigureAudioDriver(int channels, int samplerate, int period_size);

#endif
