/*
 * Settings of the video components, given after the handles exist and
 * before any port is enabled.  Sizes, interlacing, frame rate and bit rate
 * come from the IL_Client record; the few values in which avpiped and the
 * bench daemon part ways come from the daemon's IL_ClientParamSettings.  A
 * step the daemon cannot do without ends the process (see ilclient_fatal.h).
 */
#ifndef MEDIA_VIDEO_ILCLIENT_PARAMS_H
#define MEDIA_VIDEO_ILCLIENT_PARAMS_H

#include "video/ilclient.h"

#include <OMX_TI_Video.h>
#include <OMX_Video.h>
#include <stddef.h>

/* A capture frame-skip mask and the line that announces it. */
struct IL_ClientSkipMask {
	OMX_U32 rate;
	OMX_U32 mask;
	const char *line;
};

struct IL_ClientParamSettings {
	/* Rates without an entry leave the capture's own mask in place. */
	const IL_ClientSkipMask *skipMasks;
	size_t numSkipMasks;
	OMX_VIDEO_AVCPROFILETYPE eProfile;
	OMX_VIDEO_AVCLEVELTYPE eLevel;
	OMX_VIDEO_RATECONTROL_PRESETTYPE eRateControlPreset;
	OMX_VIDEO_CONTROLRATETYPE eControlRate;
	/*
	 * The display runs at 720P_60 up to 720 lines, or, when set, for
	 * exactly 720 lines only; 1080P_60 otherwise.
	 */
	bool b720pOnlyAt720Lines;
};

/* The media daemon's settings. */
extern const IL_ClientParamSettings gAvpipedParamSettings;

void IL_ClientSetCaptureParams(IL_Client *pAppData, const IL_ClientParamSettings &settings);
void IL_ClientSetDeiParams(IL_Client *pAppData);
OMX_ERRORTYPE IL_ClientSetEncodeParams(IL_Client *pAppData, const IL_ClientParamSettings &settings);
void IL_ClientSetDisplayParams(IL_Client *pAppData, const IL_ClientParamSettings &settings);

/* Frame-skip mask of the capture for a frame rate; false: keep the default. */
bool IL_ClientFrameSkipMask(const IL_ClientParamSettings &settings, OMX_U32 frameRate,
			    OMX_U32 *mask, const char **line);

#endif
