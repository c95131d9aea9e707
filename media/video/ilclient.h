/*
 * The host side of the video pipeline: one record per OpenMAX IL component,
 * the buffer lists and pipes of its ports, and the connect tasks that move
 * every buffer from one component to the next through the host (the
 * components are never tunnelled).
 *
 * Each component record has a local pipe with exactly one reader, its
 * connect task; the OpenMAX callbacks only write into pipes.  Buffers are
 * matched between two components by buffer address: headers never cross
 * components.
 */
#ifndef MEDIA_VIDEO_ILCLIENT_H
#define MEDIA_VIDEO_ILCLIENT_H

#include <OMX_Component.h>
#include <OMX_Core.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>

#include "common/semp.h"

/* At most this many buffers on one port. */
#define IL_CLIENT_MAX_NUM_BUFFERS 8

typedef enum ILCLIENT_PORT_TYPE {
	ILCLIENT_INPUT_PORT = 0,
	ILCLIENT_OUTPUT_PORT = 1,
} ILCLIENT_PORT_TYPE;

/* What travels on a component's local pipe. */
typedef enum IL_CLIENT_PIPE_CMD_TYPE : int32_t {
	IL_CLIENT_PIPE_CMD_ETB = 0,  /* give bufHeader.pBuffer to this component's input */
	IL_CLIENT_PIPE_CMD_FTB = 1,  /* give it back to this component's output */
	IL_CLIENT_PIPE_CMD_EBD = 2,  /* this component has emptied pbufHeader */
	IL_CLIENT_PIPE_CMD_FBD = 3,  /* this component has filled pbufHeader */
	IL_CLIENT_PIPE_CMD_EXIT = 4, /* end the connect task */
} IL_CLIENT_PIPE_CMD_TYPE;

/* One message per pipe operation, written and read whole (below PIPE_BUF). */
typedef struct IL_CLIENT_PIPE_MSG {
	IL_CLIENT_PIPE_CMD_TYPE cmd;
	OMX_BUFFERHEADERTYPE *pbufHeader;
	OMX_BUFFERHEADERTYPE bufHeader;
} IL_CLIENT_PIPE_MSG;

struct IL_CLIENT_COMP_PRIVATE;

/* The peer of a port; connected when remotePipe[0] is not 0. */
typedef struct IL_CLIENT_SNT_CONNECT {
	OMX_U32 remotePort;
	int remotePipe[2];
	IL_CLIENT_COMP_PRIVATE *remoteClient;
} IL_CLIENT_SNT_CONNECT;

typedef struct IL_CLIENT_INPORT_PARAMS {
	IL_CLIENT_SNT_CONNECT connInfo;
	int ipBufPipe[2];
	OMX_BUFFERHEADERTYPE *pInBuff[IL_CLIENT_MAX_NUM_BUFFERS];
	OMX_U32 nBufferCountActual;
	OMX_U32 nBufferSize;
} IL_CLIENT_INPORT_PARAMS;

typedef struct IL_CLIENT_OUTPORT_PARAMS {
	IL_CLIENT_SNT_CONNECT connInfo;
	int opBufPipe[2];
	OMX_BUFFERHEADERTYPE *pOutBuff[IL_CLIENT_MAX_NUM_BUFFERS];
	OMX_U32 nBufferCountActual;
	OMX_U32 nBufferSize;
} IL_CLIENT_OUTPORT_PARAMS;

/* One per component; also the application data of its callbacks. */
typedef struct IL_CLIENT_COMP_PRIVATE {
	IL_CLIENT_INPORT_PARAMS *inPortParams;
	IL_CLIENT_OUTPORT_PARAMS *outPortParams;
	OMX_U32 numInport;
	OMX_U32 numOutport;
	/* OpenMAX index of the first output port: outPortParams[index - this]. */
	OMX_U32 startOutportIndex;
	int localPipe[2];
	OMX_HANDLETYPE handle;
	OMX_U32 numFrames;
	pthread_t inDataStrmThrdId;
	pthread_t outDataStrmThrdId;
	pthread_t connDataStrmThrdId;
	semp_t *done_sem; /* one post per completed state change */
	semp_t *eos;	  /* end of stream */
	semp_t *port_sem; /* one post per completed port command */
	pthread_attr_t ThreadAttr;
} IL_CLIENT_COMP_PRIVATE;

/* The application record of one video pipeline. */
typedef struct IL_Client {
	OMX_HANDLETYPE pCapHandle;
	OMX_HANDLETYPE pDeiHandle;
	OMX_HANDLETYPE pDisHandle;
	OMX_HANDLETYPE pctrlHandle;
	OMX_HANDLETYPE pTvpHandle;
	OMX_HANDLETYPE pEncHandle;
	OMX_COMPONENTTYPE *pComponent;
	OMX_CALLBACKTYPE pCb;
	OMX_STATETYPE eState;
	OMX_U8 eCompressionFormat;
	FILE *fIn;
	FILE *fInFrmSz;
	FILE *fOut;
	pthread_t zol_threadid;
	pthread_attr_t zol_thread_attributes;
	OMX_COLOR_FORMATTYPE ColorFormat;
	OMX_U32 nWidth;
	OMX_U32 nHeight;
	OMX_U32 nDecStride;
	OMX_U32 nFrameRate;
	OMX_U32 nBitRate;
	OMX_U32 nEncodedFrms;
	OMX_U32 bProgressive;
	uint8_t mode[16];
	void *fieldBuf;
	IL_CLIENT_COMP_PRIVATE *encILComp;
	IL_CLIENT_COMP_PRIVATE *deiILComp;
	IL_CLIENT_COMP_PRIVATE *capILComp;
	IL_CLIENT_COMP_PRIVATE *disILComp;
} IL_Client;

/*
 * Records, pipes and semaphores of one pipeline.  Returns
 * OMX_ErrorInsufficientResources (with nothing left allocated) when memory
 * or a pipe cannot be had.
 */
OMX_ERRORTYPE IL_ClientInit(IL_Client **pAppData, int width, int height, int frameRate, int bitRate,
			    int numFrames, int progressive);
void IL_ClientDeInit(IL_Client *pAppData);

const char *IL_ClientErrorToStr(OMX_ERRORTYPE error);

/* Leaves *pBufferOut unchanged when no header of the port holds pBuffer. */
void IL_ClientUtilGetSelfBufHeader(IL_CLIENT_COMP_PRIVATE *thisComp, OMX_U8 *pBuffer,
				   ILCLIENT_PORT_TYPE type, OMX_U32 portIndex,
				   OMX_BUFFERHEADERTYPE **pBufferOut);

/* Records that output port compAPortOut of A feeds input port compBPortIn of B. */
void IL_ClientConnectComponents(IL_CLIENT_COMP_PRIVATE *handleCompPrivA, unsigned compAPortOut,
				IL_CLIENT_COMP_PRIVATE *handleCompPrivB, unsigned compBPortIn);

OMX_ERRORTYPE IL_ClientUseInitialOutputResources(IL_CLIENT_COMP_PRIVATE *thisComp);
OMX_ERRORTYPE IL_ClientEncUseInitialOutputResources(IL_CLIENT_COMP_PRIVATE *thisComp);

/* Callbacks; the application data is the component's record. */
OMX_ERRORTYPE IL_ClientCbEventHandler(OMX_HANDLETYPE hComponent, OMX_PTR appData,
				      OMX_EVENTTYPE eEvent, OMX_U32 nData1, OMX_U32 nData2,
				      OMX_PTR pEventData);
OMX_ERRORTYPE IL_ClientCbEmptyBufferDone(OMX_HANDLETYPE hComponent, OMX_PTR appData,
					 OMX_BUFFERHEADERTYPE *pBuffer);
OMX_ERRORTYPE IL_ClientCbFillBufferDone(OMX_HANDLETYPE hComponent, OMX_PTR appData,
					OMX_BUFFERHEADERTYPE *pBuffer);

/* Pipe commands, run only on the component's connect task. */
OMX_ERRORTYPE IL_ClientProcessPipeCmdETB(IL_CLIENT_COMP_PRIVATE *thisComp,
					 IL_CLIENT_PIPE_MSG *pipeMsg);
OMX_ERRORTYPE IL_ClientProcessPipeCmdFTB(IL_CLIENT_COMP_PRIVATE *thisComp,
					 IL_CLIENT_PIPE_MSG *pipeMsg);
OMX_ERRORTYPE IL_ClientProcessPipeCmdEBD(IL_CLIENT_COMP_PRIVATE *thisComp,
					 IL_CLIENT_PIPE_MSG *pipeMsg);
OMX_ERRORTYPE IL_ClientProcessPipeCmdFBD(IL_CLIENT_COMP_PRIVATE *thisComp,
					 IL_CLIENT_PIPE_MSG *pipeMsg);

/* Connect task of one component (thread body; the argument is its record). */
void *IL_ClientConnInConnOutTask(void *threadsArg);

/*
 * The loop shared by the connect tasks: reads the local pipe until an EXIT
 * message or a refused ETB/FTB, serving EBD and FBD with the given handlers.
 */
typedef OMX_ERRORTYPE (*IL_CLIENT_PIPE_HANDLER)(IL_CLIENT_COMP_PRIVATE *thisComp,
						IL_CLIENT_PIPE_MSG *pipeMsg);
void *IL_ClientConnectLoop(IL_CLIENT_COMP_PRIVATE *thisComp, IL_CLIENT_PIPE_HANDLER ebd,
			   IL_CLIENT_PIPE_HANDLER fbd);

/* Diagnostic: prints the word at a physical address. */
void peekat(unsigned addr);

#endif
