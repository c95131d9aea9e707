/*
 * Asks the controller's admin task to warm-boot the device. It sends a synchronous remote control
 * request from the console's task over ControllerLink, and any reply is discarded.
 */
#include "RebootCmd.h"

#include <new>
#include <stdio.h>

#include "AdminControlReqMsg.h"
#include "ControllerLink.h"
#include "ProxyCommObj.h"

namespace
{
constexpr unsigned short kReboot = 1;
} /* namespace */

RebootCmd::~RebootCmd() = default;

const char *RebootCmd::getkey() const
{
	return "reboot";
}

const char *RebootCmd::getshort() const
{
	return "resets/(warm-boots) the device";
}

const char *RebootCmd::getlong() const
{
	return "  syntax:  reboot\n"
	       "\n"
	       "  description:\n"
	       "    Resets (warm-boots) the device.\n"
	       "\n"
	       "  example:\n"
	       "    zolsh> reboot \n";
}

bool RebootCmd::operator()(const std::vector<std::string> &)
{
	fprintf(stderr, "reboot: ...\n");

	ProxyCommObj admin("tAdminAppTask");
	ProxyCommObj cli("tCliAppTask");
	// The sender is the console's task and the receiver is the admin task with its built-in id 0;
	// a failed allocation ends the command silently.
	AdminControlReqMsg *request = new (std::nothrow) AdminControlReqMsg(cli.Tid(), admin.Tid());
	if (!request)
		return false;
	request->SetControl(kReboot);
	request->SetArg1(0);
	request->SetSync();
	request->SetRemote();

	delete ControllerLink::Send(request);
	return false;
}
