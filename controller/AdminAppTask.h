/* Logging switch, saved video settings, reboot and factory resets. */
#ifndef ADMIN_APP_TASK_H
#define ADMIN_APP_TASK_H

#include <string>
#include <vector>

#include "CommObj.h"

class AdminControlReqMsg;
class SaveVideoFormatReqMsg;
class SaveVideoResolutionReqMsg;
class SetLoggingModeReqMsg;

/*
 * The handlers use nothing of a task but its id (the source of a reply),
 * so each runs on whichever task receives its request.
 */
class AdminAppTask : public CommObj
{
public:
	AdminAppTask();
	~AdminAppTask() override;

	/* Switches the stream log on or off; no reply. */
	static int Handle(unsigned long taskId, const SetLoggingModeReqMsg &request);
	/* Saves the input type for the next start; no reply. */
	static int Handle(unsigned long taskId, const SaveVideoFormatReqMsg &request);
	/* Saves the input resolution for the next start; no reply. */
	static int Handle(unsigned long taskId, const SaveVideoResolutionReqMsg &request);
	/* Runs the commands of the control code, then answers status 7. */
	static int Handle(unsigned long taskId, const AdminControlReqMsg &request);

	/* The shell command lines of a control code, in order. */
	static std::vector<std::string> Commands(unsigned short control);

protected:
	void run() override;
};

#endif
