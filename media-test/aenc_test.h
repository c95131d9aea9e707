/*
 * Audio thread of the bench: PCM from the ALSA device "default", AAC from
 * the DSP encoder component, one UDP datagram per encoded buffer to
 * 127.0.0.1:27183 while the audio stream flag is set.  The record and the
 * callbacks are the media daemon's with an input file that nothing opens.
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

struct AENC_Client {
	OMX_HANDLETYPE pHandle;
	OMX_COMPONENTTYPE *pComponent;
	OMX_CALLBACKTYPE *pCb;
	OMX_STATETYPE eState;
	OMX_PARAM_PORTDEFINITIONTYPE *pInPortDef;
	OMX_PARAM_PORTDEFINITIONTYPE *pOutPortDef;
	OMX_U8 eCompressionFormat;
	OMX_BUFFERHEADERTYPE *pInBuff[1];
	OMX_BUFFERHEADERTYPE *pOutBuff[1];
	int IpBuf_Pipe[2];
	int OpBuf_Pipe[2];
	int Event_Pipe[2];
	FILE *fIn; /* never opened: every input buffer comes from ALSA */
	int nChannels;
	int bitrate;
	int samplerate;
	OMX_AUDIO_AACSTREAMFORMATTYPE outputformat;
	int64_t InFileSize;
	int nEncodedFrms;
	int InputDataReadSize;
};

/* ALSA capture from the device "default" (alsa_test.cpp). */
OMX_ERRORTYPE ConfigureAudioDriver(int channels, int samplerate, int period_size);

#endif
