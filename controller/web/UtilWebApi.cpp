/*
 * Reads "date", or "input" only when no date is given, then runs the date program or switches the
 * video input port.
 */
#include "UtilWebApi.h"

#include "DateProgram.h"
#include "VideoPhalTask.h"
#include "WebArgs.h"

bool UtilWebApi::invoke(struct MHD_Connection *connection, unsigned char *&out,
			unsigned int &outLength)
{
	std::string date, input;
	if (!webQueryArg(connection, "date", date))
		webQueryArg(connection, "input", input);

	// Logs every query argument and leaves no body.
	WebApiHandler::invoke(connection, out, outLength);

	if (!date.empty()) {
		if (!dateTextAcceptable(date))
			return false;
		runDateProgram(date);
		return true;
	}

	if (!input.empty()) {
		// Any other input value is accepted but changes nothing.
		if (input == "on" || input == "off")
			VideoPhalTask::VideoInputPort(input);
		return true;
	}
	return false;
}
