/*
 * Default invoke forms that give no body, and the task lookup and synchronous send that the
 * handlers use.
 */
#include "WebApiHandler.h"

#include "CommObj.h"
#include "MsgObj.h"
#include "zollog.h"

WebApiHandler::WebApiHandler(const CommObj *owner) : owner_(owner) {}

WebApiHandler::~WebApiHandler() = default;

bool WebApiHandler::invoke(struct MHD_Connection *connection, unsigned char *&out,
			   unsigned int &outLength)
{
	MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, print_out_key, nullptr);
	out = nullptr;
	outLength = 0;
	return true;
}

bool WebApiHandler::invoke(const std::vector<std::string> &, unsigned char *&out,
			   unsigned int &outLength)
{
	out = nullptr;
	outLength = 0;
	return true;
}

bool WebApiHandler::destination(const char *taskName, unsigned long &taskId)
{
	// A null handle means no task of that name exists, so no id is given.
	CommObj *task = CommObj::TaskName2Handle(taskName);
	if (!task)
		return false;
	taskId = task->GetTaskId();
	return true;
}

MsgObj *WebApiHandler::sendSync(MsgObj *request)
{
	// Marks the request synchronous before sending; Send's return is taken as the reply.
	request->SetSync();
	return request->Send();
}

enum MHD_Result print_out_key(void *, enum MHD_ValueKind, const char *key, const char *value)
{
	if (value)
		zol::log << key << ": " << value << zol::endl;
	// MHD_YES lets libmicrohttpd go on to the next argument.
	return MHD_YES;
}
