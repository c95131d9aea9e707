/* The prototypes of every message class, for MsgObj::Make. */
#include "MsgObj.h"

#include <new>
#include <stdio.h>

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

namespace
{

/* One prototype of each class; they are made in declaration order. */
struct Prototypes {
	explicit Prototypes(const Exemplar &e)
	    : setLedsReq(e), setLedsResp(e), getVideoFormatReq(e), getVideoFormatResp(e),
	      setVideoModeReq(e), setVideoModeResp(e), setAudioSourceReq(e), setAudioSourceResp(e),
	      getVideoResolutionReq(e), getVideoResolutionResp(e), setVideoResolutionReq(e),
	      setVideoResolutionResp(e), setVideoFormatAndResolutionReq(e),
	      setVideoFormatAndResolutionResp(e), saveVideoFormatReq(e), saveVideoResolutionReq(e),
	      setLoggingModeReq(e), streamControlReq(e), streamControlResp(e), takeSnapshotReq(e),
	      takeSnapshotResp(e), adminControlReq(e), adminControlResp(e)
	{
	}

	SetLedsReqMsg setLedsReq;
	SetLedsRespMsg setLedsResp;
	GetVideoFormatReqMsg getVideoFormatReq;
	GetVideoFormatRespMsg getVideoFormatResp;
	SetVideoModeReqMsg setVideoModeReq;
	SetVideoModeRespMsg setVideoModeResp;
	SetAudioSourceReqMsg setAudioSourceReq;
	SetAudioSourceRespMsg setAudioSourceResp;
	GetVideoResolutionReqMsg getVideoResolutionReq;
	GetVideoResolutionRespMsg getVideoResolutionResp;
	SetVideoResolutionReqMsg setVideoResolutionReq;
	SetVideoResolutionRespMsg setVideoResolutionResp;
	SetVideoFormatAndResolutionReqMsg setVideoFormatAndResolutionReq;
	SetVideoFormatAndResolutionRespMsg setVideoFormatAndResolutionResp;
	SaveVideoFormatReqMsg saveVideoFormatReq;
	SaveVideoResolutionReqMsg saveVideoResolutionReq;
	SetLoggingModeReqMsg setLoggingModeReq;
	StreamControlReqMsg streamControlReq;
	StreamControlRespMsg streamControlResp;
	TakeSnapshotReqMsg takeSnapshotReq;
	TakeSnapshotRespMsg takeSnapshotResp;
	AdminControlReqMsg adminControlReq;
	AdminControlRespMsg adminControlResp;
};

} /* namespace */

void MsgObj::Init()
{
	fprintf(stderr, "MsgObj::Init() - called\n");

	/*
	 * The first call makes the prototypes while any other caller waits;
	 * later calls find them.  They sit in storage that is never
	 * destructed: a task thread still running while the process exits
	 * keeps finding them through the id map, which outlives them too.
	 */
	alignas(Prototypes) static unsigned char storage[sizeof(Prototypes)];
	static const Prototypes *const made = new (storage) Prototypes(Exemplar());
	(void)made;
}
