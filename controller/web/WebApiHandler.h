/* Base of the handlers of the HTTP API's catalogue routes. */
#ifndef WEB_API_HANDLER_H
#define WEB_API_HANDLER_H

#include <string>
#include <vector>

#include <microhttpd.h>

class CommObj;
class MsgObj;

/*
 * A handler reads a request's arguments, turns them into synchronous
 * requests to the controller's tasks and returns either no body (out null)
 * or a body allocated with new[], which the router sends and frees.  False
 * means the request was refused.  Handlers run on libmicrohttpd's thread
 * and send with the owner's task id, so they use its reply FIFO.
 */
class WebApiHandler
{
public:
	explicit WebApiHandler(const CommObj *owner);
	virtual ~WebApiHandler();

	WebApiHandler(const WebApiHandler &) = delete;
	WebApiHandler &operator=(const WebApiHandler &) = delete;

	/* Logs every query argument; no body. */
	virtual bool invoke(struct MHD_Connection *connection, unsigned char *&out,
			    unsigned int &outLength);
	/* No body. */
	virtual bool invoke(const std::vector<std::string> &args, unsigned char *&out,
			    unsigned int &outLength);

protected:
	/*
	 * The id of the task named `taskName`.  False when no such task was
	 * created: its lookup would give 0, which is another task's id, so
	 * nothing may be sent.
	 */
	static bool destination(const char *taskName, unsigned long &taskId);

	/* Sends `request` (consumed) synchronously: the reply, or null. */
	static MsgObj *sendSync(MsgObj *request);

	const CommObj *owner_;
};

/* Writes one stream-log line "key: value"; an argument without a value is skipped. */
enum MHD_Result print_out_key(void *cls, enum MHD_ValueKind kind, const char *key,
			      const char *value);

#endif
