/*
 * Settings of the video components, given after the handles exist and
 * before any port is enabled.  Sizes, interlacing, frame rate and bit rate
 * come from the IL_Client record.  A step the daemon cannot do without
 * ends the process (see ilclient_fatal.h).
 */
#ifndef MEDIA_VIDEO_ILCLIENT_PARAMS_H
#define MEDIA_VIDEO_ILCLIENT_PARAMS_H

#include "video/ilclient.h"

void IL_ClientSetCaptureParams(IL_Client *pAppData);
void IL_ClientSetDeiParams(IL_Client *pAppData);
OMX_ERRORTYPE IL_ClientSetEncodeParams(IL_Client *pAppData);
void IL_ClientSetDisplayParams(IL_Client *pAppData);

/* Frame-skip mask of the capture for a frame rate; false: keep the default. */
bool IL_ClientFrameSkipMask(OMX_U32 frameRate, OMX_U32 *mask, const char **line);

#endif
