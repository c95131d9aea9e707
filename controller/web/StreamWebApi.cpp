/*
 * Turns the "start" and "stop" query arguments into a control and type pair, sends them as a
 * synchronous stream-control request to the stream task and logs the reply.
 */
#include "StreamWebApi.h"

#include <new>

#include "CommObj.h"
#include "StreamControlReqMsg.h"
#include "StreamControlRespMsg.h"
#include "WebArgs.h"
#include "zollog.h"

namespace
{

constexpr unsigned short kStart = 1;
constexpr unsigned short kStop = 2;
constexpr unsigned short kAudio = 1;
constexpr unsigned short kVideo = 2;
constexpr unsigned short kBoth = 3;

} /* namespace */

bool StreamWebApi::invoke(struct MHD_Connection *connection, unsigned char *&out,
			  unsigned int &outLength)
{
	out = nullptr;
	outLength = 0;

	std::string start, stop;
	webQueryArg(connection, "start", start);
	webQueryArg(connection, "stop", stop);

	unsigned short control, type;
	// "start" is checked first, so start=video&stop=x starts video; any other non-empty start, or
	// any stop value, stops both.
	if (start == "video") {
		control = kStart;
		type = kVideo;
	} else if (start == "audio") {
		control = kStart;
		type = kAudio;
	} else if (start == "both" || start == "1") {
		control = kStart;
		type = kBoth;
	} else if (!start.empty() || !stop.empty()) {
		control = kStop;
		type = kBoth;
	} else {
		return false;
	}

	unsigned long dst;
	if (!destination("tStreamAppTask", dst))
		return false;

	StreamControlReqMsg *request =
		new (std::nothrow) StreamControlReqMsg(owner_->GetTaskId(), dst);
	if (!request)
		return false;
	request->SetControl(control);
	request->SetType(type);

	StreamControlRespMsg *reply = static_cast<StreamControlRespMsg *>(sendSync(request));
	// The reply is only logged: the request counts as done even when no reply comes.
	if (reply) {
		zol::log << "HttpdAppTask() - got a synchronous-msg:\n" << *reply;
		delete reply;
	}
	return true;
}
