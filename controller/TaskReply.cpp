/*
 * Replies copy the request's synchronous and remote flags before they are sent, so the exchange
 * matches the request.
 */
#include "TaskReply.h"

#include "MsgObj.h"

void copyExchangeFlags(MsgObj &reply, const MsgObj &request)
{
	if (request.IsSyncMsg())
		reply.SetSync();
	if (request.IsRemoteMsg())
		reply.SetRemote();
}

void sendReply(MsgObj *reply, const MsgObj &request)
{
	if (!reply)
		return;
	copyExchangeFlags(*reply, request);
	reply->Send();
}
