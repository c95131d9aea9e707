/* GET /video: selects the input type and the resolution of the video input. */
#ifndef VIDEO_WEB_API_H
#define VIDEO_WEB_API_H

#include "WebApiHandler.h"

class VideoWebApi : public WebApiHandler
{
public:
	using WebApiHandler::invoke;
	using WebApiHandler::WebApiHandler;

	/* "format" and "resolution", both required, both from fixed word lists. */
	bool invoke(struct MHD_Connection *connection, unsigned char *&out,
		    unsigned int &outLength) override;
};

#endif
