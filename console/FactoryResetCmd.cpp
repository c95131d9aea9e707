/*
 * Checks the factory argument, builds a synchronous remote admin control request from the console
 * task to the admin task, prints a banner, and sends the request through ControllerLink,
 * discarding any reply. The control code is 4 for config and 5 for firmware.
 */
#include "FactoryResetCmd.h"

#include <new>
#include <stdio.h>

#include "AdminControlReqMsg.h"
#include "ControllerLink.h"
#include "ProxyCommObj.h"

namespace
{
const char *const kBanner = "###############################################";

/* Admin control codes of the two factory resets. */
constexpr unsigned short kResetConfig = 4;
constexpr unsigned short kResetFirmware = 5;
} /* namespace */

FactoryResetCmd::~FactoryResetCmd() = default;

const char *FactoryResetCmd::getkey() const
{
	return "factory";
}

const char *FactoryResetCmd::getshort() const
{
	return "<config|firmware>";
}

const char *FactoryResetCmd::getlong() const
{
	return "  syntax:  factory <config|firmware>\n"
	       "\n"
	       "  description:\n"
	       "    Changes configuration back to factory defaults and\n"
	       "    also reboots the platform.\n"
	       "\n"
	       "  example:\n"
	       "    zolsh> factory config     ### resets the config   back to factory defaults\n"
	       "    zolsh> factory firmware   ### resets the firmware back to factory defaults\n"
	       "\n";
}

bool FactoryResetCmd::operator()(const std::vector<std::string> &words)
{
	// Exactly two words are needed, the second being config or firmware; e.g. "factory config now"
	// fails on the count.
	if (words.size() != 2 || (words[1] != "config" && words[1] != "firmware")) {
		fprintf(stderr, "error: incorrect parameter(s) to <factory> command\n");
		fprintf(stderr, "usage: factory <config|firmware>\n");
		return false;
	}

	// The two proxies give the task ids for the request's source and destination.
	ProxyCommObj admin("tAdminAppTask");
	ProxyCommObj cli("tCliAppTask");
	AdminControlReqMsg *request = new (std::nothrow) AdminControlReqMsg(cli.Tid(), admin.Tid());
	if (!request)
		return false;
	request->SetSync();
	request->SetRemote();
	request->SetControl(words[1] == "config" ? kResetConfig : kResetFirmware);

	fprintf(stderr, "%s\n", kBanner);
	fprintf(stderr, "Factory Default [%s] In Progress......\n", words[1].c_str());
	fprintf(stderr, "%s\n", kBanner);

	/* The controller reboots; its answer says nothing more. */
	delete ControllerLink::Send(request);
	// False, so the line is not recorded in the history.
	return false;
}
