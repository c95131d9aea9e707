/* The prototypes of every message class, for MsgObj::Make. */
#include "MsgObj.h"

#include <memory>
#include <new>
#include <stdio.h>
#include <vector>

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

void MsgObj::Init()
{
	fprintf(stderr, "MsgObj::Init() - called\n");

	/*
	 * The prototypes live as long as the process and are freed as it ends,
	 * with the id map that names them.  A second call (every task set-up of
	 * a test process makes one) finds them in place.
	 */
	static std::vector<std::unique_ptr<MsgObj>> prototypes;
	if (!prototypes.empty())
		return;

	Exemplar e;
	MsgObj *const made[] = {
		new (std::nothrow) SetLedsReqMsg(e),
		new (std::nothrow) SetLedsRespMsg(e),
		new (std::nothrow) GetVideoFormatReqMsg(e),
		new (std::nothrow) GetVideoFormatRespMsg(e),
		new (std::nothrow) SetVideoModeReqMsg(e),
		new (std::nothrow) SetVideoModeRespMsg(e),
		new (std::nothrow) SetAudioSourceReqMsg(e),
		new (std::nothrow) SetAudioSourceRespMsg(e),
		new (std::nothrow) GetVideoResolutionReqMsg(e),
		new (std::nothrow) GetVideoResolutionRespMsg(e),
		new (std::nothrow) SetVideoResolutionReqMsg(e),
		new (std::nothrow) SetVideoResolutionRespMsg(e),
		new (std::nothrow) SetVideoFormatAndResolutionReqMsg(e),
		new (std::nothrow) SetVideoFormatAndResolutionRespMsg(e),
		new (std::nothrow) SaveVideoFormatReqMsg(e),
		new (std::nothrow) SaveVideoResolutionReqMsg(e),
		new (std::nothrow) SetLoggingModeReqMsg(e),
		new (std::nothrow) StreamControlReqMsg(e),
		new (std::nothrow) StreamControlRespMsg(e),
		new (std::nothrow) TakeSnapshotReqMsg(e),
		new (std::nothrow) TakeSnapshotRespMsg(e),
		new (std::nothrow) AdminControlReqMsg(e),
		new (std::nothrow) AdminControlRespMsg(e),
	};
	for (MsgObj *msg : made)
		prototypes.emplace_back(msg);
}
