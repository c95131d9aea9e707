/*
 * Serves a snapshot request: it asks the video task synchronously to take a snapshot into a slot,
 * then reads that slot's file into a new buffer that is handed to the caller through out. Every
 * path that gets past argument and destination checks returns true with a body, either the image
 * or an error page.
 */
#include "FetchSnapshotWebApi.h"

#include <stdio.h>
#include <string.h>

#include <memory>
#include <new>

#include "CommObj.h"
#include "TakeSnapshotReqMsg.h"
#include "WebArgs.h"
#include "WebFile.h"
#include "WebPages.h"
#include "zollog.h"

bool FetchSnapshotWebApi::invoke(struct MHD_Connection *, unsigned char *&out,
				 unsigned int &outLength)
{
	out = nullptr;
	outLength = 0;
	return true;
}

bool FetchSnapshotWebApi::invoke(const std::vector<std::string> &args, unsigned char *&out,
				 unsigned int &outLength)
{
	out = nullptr;
	outLength = 0;

	long long slot, scale;
	// Only exactly two arguments are accepted, with slot in 1..MAX_SLOT and scale in 0..0xffff, so
	// the unsigned short casts below cannot truncate.
	if (args.size() != 2 || !webReadDecimal(args[0].c_str(), 1, MAX_SLOT, slot) ||
	    !webReadDecimal(args[1].c_str(), 0, 0xffff, scale))
		return false;

	unsigned long dst;
	if (!destination("tVideoPhalTask", dst))
		return false;

	TakeSnapshotReqMsg *request =
		new (std::nothrow) TakeSnapshotReqMsg(owner_->GetTaskId(), dst);
	if (!request)
		return false;
	request->SetSlot((unsigned short)slot);
	request->SetScale((unsigned short)scale);

	// A missing reply is only logged, and the slot file is read either way.
	MsgObj *reply = sendSync(request);
	if (reply) {
		zol::log << "HttpdAppTask()/FetchSnapshotWebApi - got a synchronous-msg"
			 << zol::endl;
		delete reply;
	} else {
		fputs("timed out waiting on <TakeSnapshotRespMsg>\n", stderr);
	}

	std::unique_ptr<unsigned char[]> body(new (std::nothrow) unsigned char[kWebFileMax]());
	if (!body)
		return false;

	char path[64];
	snprintf(path, sizeof(path), "/mnt/zol/snapshots/slot%d.jpg", (int)slot);
	long n = webReadFileOnce(path, body.get(), kWebFileMax);
	if (n > 0) {
		outLength = (unsigned int)n;
	} else {
		// A negative count gives the not-found page and zero gives the error page; the page is
		// copied into the buffer so the caller still receives a body.
		const char *page = n < 0 ? filenotfoundpage : fileerrorpage;
		outLength = strlen(page);
		memcpy(body.get(), page, outLength);
	}
	out = body.release();
	return true;
}
