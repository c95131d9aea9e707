/* GET /status: the device's status page; also toggles the status LED. */
#ifndef STATUS_WEB_API_H
#define STATUS_WEB_API_H

#include "WebApiHandler.h"

class StatusWebApi : public WebApiHandler
{
public:
	using WebApiHandler::WebApiHandler;

	bool invoke(struct MHD_Connection *connection, unsigned char *&out,
		    unsigned int &outLength) override;
	/*
	 * The status page, from the identity EEPROM, the temperature sensor,
	 * the video task and the stream LED.  A source that cannot be read
	 * leaves its fall-back text.  Takes no arguments.
	 */
	bool invoke(const std::vector<std::string> &args, unsigned char *&out,
		    unsigned int &outLength) override;

private:
	void queryVideoInput(std::string &typeName, std::string &inputInfo) const;
	void toggleStatusLed() const;
};

#endif
