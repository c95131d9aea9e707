#include "SnapshotWebApi.h"

#include <new>

#include "CommObj.h"
#include "TakeSnapshotReqMsg.h"
#include "WebArgs.h"

namespace
{

/*
 * An absent argument takes its default; a given one must read as a
 * number in range, so a text without digits (which reads as 0) is refused.
 */
bool readArg(struct MHD_Connection *connection, const char *key, long long def, long long max,
	     long long &value)
{
	std::string text;
	if (!webQueryArg(connection, key, text)) {
		value = def;
		return true;
	}
	return webReadDecimal(text.c_str(), 1, max, value);
}

} /* namespace */

bool SnapshotWebApi::invoke(struct MHD_Connection *connection, unsigned char *&out,
			    unsigned int &outLength)
{
	out = nullptr;
	outLength = 0;

	long long slot, scale;
	if (!readArg(connection, "slot", 1, 10, slot) || !readArg(connection, "scale", 4, 8, scale))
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

	delete sendSync(request);
	return true;
}
