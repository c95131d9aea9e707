/*
 * Where the video pipeline hands data out of the OpenMAX chain: the encoded
 * H.264 stream as UDP datagrams to 127.0.0.1:27182 (raw pieces of at most
 * 49152 bytes, no framing of their own), and the grab of a displayed 4:2:2
 * frame into the snapshot buffer.
 */
#ifndef MEDIA_VIDEO_VIDEO_OUTPUT_H
#define MEDIA_VIDEO_VIDEO_OUTPUT_H

#include <netinet/in.h>
#include <stdint.h>

#include "video/ilclient.h"

/* Largest piece of an encoder output buffer in one datagram. */
enum { ZOL_VIDEO_UDP_PIECE = 49152 };
/* Largest piece of one write into the video FIFO. */
enum { ZOL_VIDEO_FIFO_PIECE = 65536 };

extern int gUdpVideoSockFd;
extern uint16_t gUdpVideoFramePort;
extern struct sockaddr_in gUdpVideoTargetAddress;
extern int gVideoFifoBridgeFd;

int SetupVideoUdpBridge();
int SendEncodedPkt2VideoUdpBridge(unsigned char *buf, int len);

/* Named-pipe variant of the bridge ("/mnt/zol/snapshots/video"). */
int SetupVideoFifoBridge();
int SendEncodedPkt2VideoFifoBridge(unsigned char *buf, int len);

/* The output task (thread body; the argument is the IL_Client). */
void *IL_ClientOutputVideoStreamTask(void *threadsArg);

/* Connect task of the display: grabs a displayed frame for a pending snapshot. */
void *PEEK_ClientConnInConnOutTask(void *threadsArg);
OMX_ERRORTYPE PEEK_ClientProcessPipeCmdEBD(IL_CLIENT_COMP_PRIVATE *thisComp,
					   IL_CLIENT_PIPE_MSG *pipeMsg);

/* Connect task that grabs a filled output frame instead (the bench daemon's capture). */
void *KIV_ClientConnInConnOutTask(void *threadsArg);
OMX_ERRORTYPE KIV_ClientProcessPipeCmdFBD(IL_CLIENT_COMP_PRIVATE *thisComp,
					  IL_CLIENT_PIPE_MSG *pipeMsg);

#endif
