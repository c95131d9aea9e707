/*
 * Audio thread: PCM from the ALSA capture device, AAC from the DSP encoder
 * component, one UDP datagram per encoded buffer to 127.0.0.1:27183 while
 * the audio stream flag is set.
 */
#ifndef MEDIA_AUDIO_H
#define MEDIA_AUDIO_H

#include <OMX_Component.h>
#include <OMX_Core.h>
#include <alsa/asoundlib.h>

#include "aenc_client.h"
#include "audio_udp_bridge.h"
#include "avpiped.h"

struct AudioTaskArgs {
	char codec[16];
	int channels;
	int bitrate;	/* bit/s */
	int samplerate; /* Hz */
	char format[16];
	int audio_type; /* 1 "digital", 2 "analog", any other "default" */
};

/* A named-pipe bridge that nothing uses (audio.cpp). */
int SetupAudioFifoBridge();
int SendEncodedPkt2AudioFifoBridge(char *pkt, int len);

extern AudioTaskArgs gAudioARGS;

/*
 * ALSA capture (alsa.cpp).  record_handle is opened and closed only by the
 * audio thread; ShootALSA on the control thread reaches it under a lock.
 */
OMX_ERRORTYPE ConfigureAudioDriver(int channels, int samplerate, int period_size, int audio_type);
void CloseAudioDriver();

/*
 * Takes a pending source switch (105 in gAdminCmd back to -1) and closes
 * the capture device, both under the lock of ShootALSA, so that a drop
 * meant for the old device never hits the reopened one.  Returns true when
 * a switch was pending.
 */
bool AudioSwitchBegin();

/* Re-injection state of the capture (alsa.cpp). */
extern int gKivAudioSpacer;
extern int gKivAudioSpacerCount;
extern unsigned char gKivAudioSpacerBuffer[4096];
extern char gKivAudioInject;

#endif
