/*
 * Logs each buffer's queue id to standard error, then leaves the decoding to the shared Create.
 */
#include "TakeSnapshotRespMsg.h"

#include <stdio.h>

MsgObj *TakeSnapshotRespMsg::Create(const void *buffer)
{
	fprintf(stderr, "TakeSnapshotReqMsg::Create(): msgtype=%u\n", msgwire::queueMsgId(buffer));
	fflush(stderr);
	return CatalogueMsg::Create(buffer);
}
