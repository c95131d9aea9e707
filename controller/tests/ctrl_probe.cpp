/*
 * ctrl-probe: talks to a running ctrld the way the console does, for the
 * process tests.  It sends one synchronous request to a task id and prints
 * the reply's status, or sends one control datagram.
 *
 *   ctrl-probe snapshot TID SLOT
 *   ctrl-probe stream TID CONTROL TYPE
 *   ctrl-probe format TID
 *   ctrl-probe datagram CODE [P1]
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "CommObj.h"
#include "GetVideoFormatReqMsg.h"
#include "GetVideoFormatRespMsg.h"
#include "OpenMaxApiControl.h"
#include "StreamControlReqMsg.h"
#include "StreamControlRespMsg.h"
#include "TakeSnapshotReqMsg.h"
#include "TakeSnapshotRespMsg.h"
#include "nqPath.h"

namespace
{

int usage()
{
	fprintf(stderr, "usage: ctrl-probe snapshot TID SLOT | stream TID CONTROL TYPE | "
			"format TID | datagram CODE [P1]\n");
	return 2;
}

unsigned long number(const char *text)
{
	return strtoul(text, nullptr, 10);
}

/* Sends `request` as the console does and prints what came back. */
int exchange(MsgObj *request)
{
	request->SetSync();
	request->SetRemote();
	MsgObj *reply = request->Send();
	if (!reply) {
		printf("no reply\n");
		return 1;
	}
	if (auto *r = dynamic_cast<TakeSnapshotRespMsg *>(reply))
		printf("status %u\n", r->GetStatus());
	else if (auto *r = dynamic_cast<StreamControlRespMsg *>(reply))
		printf("status %u\n", r->GetStatus());
	else if (auto *r = dynamic_cast<GetVideoFormatRespMsg *>(reply))
		printf("status %u format %u\n", r->GetStatus(), r->GetFormat());
	delete reply;
	return 0;
}

} /* namespace */

int main(int argc, char **argv)
{
	if (argc < 3)
		return usage();
	nqPathSetupEnv();

	if (!strcmp(argv[1], "datagram")) {
		if (!OpenMaxApiControl::Init())
			return 1;
		int p1 = argc > 3 ? atoi(argv[3]) : 0;
		return OpenMaxApiControl::Send(ZolCmd(atoi(argv[2]), p1, 0, 0, 0, 0)) ? 0 : 1;
	}

	CommObj::SetKey(153190);
	CommObj *self = new CommObj("tCliAppTask");
	unsigned long src = self->GetTaskId();
	unsigned long dst = number(argv[2]);
	int result;

	if (!strcmp(argv[1], "snapshot") && argc == 4) {
		auto *request = new TakeSnapshotReqMsg(src, dst);
		request->SetSlot((unsigned short)number(argv[3]));
		request->SetScale(4);
		result = exchange(request);
	} else if (!strcmp(argv[1], "stream") && argc == 5) {
		auto *request = new StreamControlReqMsg(src, dst);
		request->SetControl((unsigned short)number(argv[3]));
		request->SetType((unsigned short)number(argv[4]));
		result = exchange(request);
	} else if (!strcmp(argv[1], "format") && argc == 3) {
		result = exchange(new GetVideoFormatReqMsg(src, dst));
	} else {
		result = usage();
	}

	CommObj::StopAll();
	return result;
}
