/*
 * The AAC encoder client as both audio threads have it: its calls, the
 * component's callbacks and the PCM source.  Each daemon defines its own
 * AENC_Client record (the bench's also carries an input file) and these
 * functions on it.
 */
#ifndef MEDIA_AENC_CLIENT_H
#define MEDIA_AENC_CLIENT_H

#include <OMX_Component.h>
#include <OMX_Core.h>
#include <alsa/asoundlib.h>
#include <atomic>

struct AENC_Client;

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

/* The PCM source; record_handle is opened and closed by the audio thread. */
extern snd_pcm_t *record_handle;
OMX_U32 AAC_Read_InputData(AENC_Client *pAppData, OMX_BUFFERHEADERTYPE *pBufHdr);
OMX_U32 AENC_FillData(AENC_Client *pAppData, OMX_BUFFERHEADERTYPE *pBufHdr);

#endif
