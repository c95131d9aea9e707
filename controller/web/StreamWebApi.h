/* GET /stream: starts or stops streaming. */
#ifndef STREAM_WEB_API_H
#define STREAM_WEB_API_H

#include "WebApiHandler.h"

class StreamWebApi : public WebApiHandler
{
public:
	using WebApiHandler::invoke;
	using WebApiHandler::WebApiHandler;

	/* "start" (audio, video, both or 1) or "stop"; refused without either. */
	bool invoke(struct MHD_Connection *connection, unsigned char *&out,
		    unsigned int &outLength) override;
};

#endif
