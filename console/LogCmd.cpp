/*
 * Checks that the log command has an enable or disable choice and the component all, then hands a
 * remote logging-mode request from the console task to the admin task to ControllerLink::Send,
 * with component 255 and on/off 1 or 0.
 */
#include "LogCmd.h"

#include <new>
#include <stdio.h>

#include "ControllerLink.h"
#include "ProxyCommObj.h"
#include "SetLoggingModeReqMsg.h"

namespace
{
/* Every component: the controller has one log. */
constexpr unsigned short kAllComponents = 255;
} /* namespace */

LogCmd::~LogCmd() = default;

const char *LogCmd::getkey() const
{
	return "log";
}

const char *LogCmd::getshort() const
{
	return "enable/disable logging";
}

const char *LogCmd::getlong() const
{
	return "  syntax:  log <enable|disable> all\n"
	       "\n"
	       "  examples:\n"
	       "    zolsh> log enable all\n"
	       "    zolsh> log disable all\n";
}

bool LogCmd::operator()(const std::vector<std::string> &words)
{
	// At least three words are needed; words after the third are ignored, so "log enable all now"
	// still sends.
	if (words.size() <= 2) {
		fprintf(stderr, "log: insufficient args\n");
		return false;
	}
	if (words[1] != "enable" && words[1] != "disable") {
		fprintf(stderr, "log: unsupported choice[%s]\n", words[1].c_str());
		return false;
	}
	if (words[2] != "all") {
		fprintf(stderr, "log: unsupported component[%s]\n", words[2].c_str());
		return false;
	}

	ProxyCommObj admin("tAdminAppTask");
	ProxyCommObj cli("tCliAppTask");
	SetLoggingModeReqMsg *request =
		new (std::nothrow) SetLoggingModeReqMsg(cli.Tid(), admin.Tid());
	if (!request)
		return false;
	// Only enable and disable pass the check above, so anything that is not disable is enable and
	// gives 1.
	request->SetOnOff(words[1] == "disable" ? 0 : 1);
	request->SetComponent(kAllComponents);
	request->SetRemote();

	/* No reply comes for this request. */
	ControllerLink::Send(request);
	return false;
}
