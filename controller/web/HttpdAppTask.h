/*
 * The HTTP API of the controller, on libmicrohttpd.
 *
 * The task's own thread only starts the HTTP daemon; libmicrohttpd's one
 * internal thread then serves every request, one at a time.  The task's id
 * and reply FIFO carry the synchronous requests that the web handlers send
 * to the other tasks from that thread; its queue is never read.
 */
#ifndef HTTPD_APP_TASK_H
#define HTTPD_APP_TASK_H

#include <sys/socket.h>

#include <microhttpd.h>

#include "CommObj.h"
#include "WebApiCatalog.h"

class HttpdAppTask : public CommObj
{
public:
	/* Seconds a connection may stay silent before it is closed. */
	static constexpr unsigned int kConnectionTimeout = 10;

	HttpdAppTask();
	/* Stops the task's thread and the daemon. */
	~HttpdAppTask() override;

	/*
	 * Fills the catalogue and starts the daemon on port 80, or on
	 * ZOL_HTTP_PORT when that is set (0: any free port).  False when the
	 * daemon did not start; nothing retries.
	 */
	bool Setup();
	/* Stops the daemon, if it runs. */
	void Cleanup();
	/* The port the daemon listens on; 0 while it does not run. */
	unsigned short Port() const;

	/* Every client is served. */
	static enum MHD_Result AcceptPolicyCallback(void *cls, const struct sockaddr *addr,
						    socklen_t addrLength);
	/* The router: libmicrohttpd calls it several times per request. */
	static enum MHD_Result AccessCallback(void *cls, struct MHD_Connection *connection,
					      const char *url, const char *method,
					      const char *version, const char *uploadData,
					      size_t *uploadDataSize, void **conCls);

	static WebApiCatalog _apiCatalog;

protected:
	/* Waits 2 s, starts the daemon, then sleeps until the task is stopped. */
	void run() override;

private:
	struct MHD_Daemon *daemon_;
};

/*
 * Called with the request target as the client sent it, before it is
 * decoded: makes the router's record of the request.
 */
void *requestLogged(void *cls, const char *uri, struct MHD_Connection *connection);

/* Releases what the router kept for a request, however the request ended. */
void request_completed(void *cls, struct MHD_Connection *connection, void **conCls,
		       enum MHD_RequestTerminationCode code);

#endif
