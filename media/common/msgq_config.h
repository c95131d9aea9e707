/*
 * Capture configuration of the VPSS M3 firmware (frame size, interlacing,
 * frame interval, signal present), sent to its configuration server over
 * MessageQ.  Core 1 is the video M3, core 2 the VPSS M3.
 */
#ifndef MEDIA_COMMON_MSGQ_CONFIG_H
#define MEDIA_COMMON_MSGQ_CONFIG_H

#include <ti/ipc/MessageQ.h>
#include <xdc/std.h>

struct ConfigMsgQ {
	MessageQ_MsgHeader header;
	Int32 bit_rate;
	Int32 frameWidth;
	Int32 frameHeight;
	Int32 isInterlaced;
	Int32 frameInterval; /* microseconds */
	Int32 videoDetected;
};
static_assert(sizeof(ConfigMsgQ) == 56, "ConfigMsgQ is 56 bytes on the wire");

/* Returns after the server's acknowledgement; any MessageQ failure aborts. */
void configureConfigMsgQClient(int coreId, ConfigMsgQ *pCfgMsgQ);

#endif
