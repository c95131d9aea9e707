/* GET /reboot: selects the firmware image for the next boot and reboots. */
#ifndef REBOOT_WEB_API_H
#define REBOOT_WEB_API_H

#include "WebApiHandler.h"

class RebootWebApi : public WebApiHandler
{
public:
	using WebApiHandler::WebApiHandler;

	/* "image": "current" (also for any other or no value), "previous" or "factory". */
	bool invoke(struct MHD_Connection *connection, unsigned char *&out,
		    unsigned int &outLength) override;
	/* [image]: puts the chosen archive in place, then asks the admin task to reboot. */
	bool invoke(const std::vector<std::string> &args, unsigned char *&out,
		    unsigned int &outLength) override;
};

#endif
