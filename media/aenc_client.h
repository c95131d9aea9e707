/*
 * The AAC encoder client as both audio threads have it: the client record,
 * its calls, the component's callbacks, the stop path and the PCM source.
 * The bench keeps its input-file fields in a record of its own around this
 * one.
 */
#ifndef MEDIA_AENC_CLIENT_H
#define MEDIA_AENC_CLIENT_H

#include <OMX_Component.h>
#include <OMX_Core.h>
#include <alsa/asoundlib.h>
#include <atomic>
#include <cstring>

#include "common/semp.h"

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
	int nChannels;
	int bitrate;
	int samplerate;
	OMX_AUDIO_AACSTREAMFORMATTYPE outputformat;
	int nEncodedFrms;
	int InputDataReadSize;
};

/* Event codes on the event pipe. */
enum {
	AENC_EVENT_ERROR = 4,
	AENC_EVENT_END = 8,
};

OMX_ERRORTYPE AENC_SetParamPortDefinition(AENC_Client *pAppData);
OMX_ERRORTYPE AENC_AllocateResources(AENC_Client *pAppData);
void AENC_FreeResources(AENC_Client *pAppData);
OMX_ERRORTYPE AENC_ChangePortSettings(AENC_Client *pAppData);
const char *AENC_GetEncoderErrorString(OMX_ERRORTYPE error);
OMX_ERRORTYPE AENC_EventHandler(OMX_HANDLETYPE hComponent, OMX_PTR pAppData, OMX_EVENTTYPE eEvent,
				OMX_U32 nData1, OMX_U32 nData2, OMX_PTR pEventData);
OMX_ERRORTYPE AENC_EmptyBufferDone(OMX_HANDLETYPE hComponent, OMX_PTR pAppData,
				   OMX_BUFFERHEADERTYPE *pBuffer);
OMX_ERRORTYPE AENC_FillBufferDone(OMX_HANDLETYPE hComponent, OMX_PTR pAppData,
				  OMX_BUFFERHEADERTYPE *pBuffer);

extern std::atomic<AENC_Client *> gpAppData;

/*
 * Posted by the event handler when a command completes; the audio thread
 * creates both before it asks for a component and destroys them after.
 */
extern semp_t *port_sem;
extern semp_t *state_sem;
void AENC_DestroySem(semp_t **sem);

/* The stream format named by the format setting; MP2 ADTS for any other. */
OMX_AUDIO_AACSTREAMFORMATTYPE AENC_StreamFormat(const char *format);

template <typename T>
void AENC_InitRecord(T *record, OMX_U32 port)
{
	memset(record, 0, sizeof(*record));
	record->nSize = sizeof(*record);
	record->nVersion.s.nVersionMajor = 1;
	record->nVersion.s.nVersionMinor = 1;
	record->nVersion.s.nRevision = 0;
	record->nVersion.s.nStep = 0;
	record->nPortIndex = port;
}

/*
 * The stop path: the event pipe lives as long as the process (see
 * aenc_client.cpp).  While the thread is marked active, SignalProcess puts
 * an end event on it.
 */
bool AENC_OpenEventPipe();
void AENC_DrainEventPipe();
void AENC_SetThreadActive(bool active);
void SignalProcess(int sig);

/* The PCM source; record_handle is opened and closed by the audio thread. */
extern snd_pcm_t *record_handle;
OMX_U32 AAC_Read_InputData(AENC_Client *pAppData, OMX_BUFFERHEADERTYPE *pBufHdr);
OMX_U32 AENC_FillData(AENC_Client *pAppData, OMX_BUFFERHEADERTYPE *pBufHdr);

#endif
