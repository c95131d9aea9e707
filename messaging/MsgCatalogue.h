/* Every message class, for the programs that build and handle them. */
#ifndef MSG_CATALOGUE_H
#define MSG_CATALOGUE_H

#include "AdminControlReqMsg.h"
#include "AdminControlRespMsg.h"
#include "GetVideoFormatReqMsg.h"
#include "GetVideoFormatRespMsg.h"
#include "GetVideoResolutionReqMsg.h"
#include "GetVideoResolutionRespMsg.h"
#include "SaveVideoFormatReqMsg.h"
#include "SaveVideoResolutionReqMsg.h"
#include "SetAudioSourceReqMsg.h"
#include "SetAudioSourceRespMsg.h"
#include "SetLedsReqMsg.h"
#include "SetLedsRespMsg.h"
#include "SetLoggingModeReqMsg.h"
#include "SetVideoFormatAndResolutionReqMsg.h"
#include "SetVideoFormatAndResolutionRespMsg.h"
#include "SetVideoModeReqMsg.h"
#include "SetVideoModeRespMsg.h"
#include "SetVideoResolutionReqMsg.h"
#include "SetVideoResolutionRespMsg.h"
#include "StreamControlReqMsg.h"
#include "StreamControlRespMsg.h"
#include "TakeSnapshotReqMsg.h"
#include "TakeSnapshotRespMsg.h"

#endif
