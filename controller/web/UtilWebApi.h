/* GET /util: sets the system date or switches the video input port. */
#ifndef UTIL_WEB_API_H
#define UTIL_WEB_API_H

#include "WebApiHandler.h"

class UtilWebApi : public WebApiHandler
{
public:
	using WebApiHandler::invoke;
	using WebApiHandler::WebApiHandler;

	/* "date" (a date text for the date program), or else "input" ("on" or "off"). */
	bool invoke(struct MHD_Connection *connection, unsigned char *&out,
		    unsigned int &outLength) override;
};

#endif
