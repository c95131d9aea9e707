#include "RebootWebApi.h"

#include <stdlib.h>

#include <new>
#include <stdio.h>

#include "AdminControlReqMsg.h"
#include "CommObj.h"
#include "WebArgs.h"
#include "nqPath.h"

namespace
{

constexpr unsigned short kAdminReboot = 1;

/*
 * A device path as a shell word.  On the device it is the path itself;
 * under a board tree the root prefix may hold characters the shell would
 * read, so anything beyond plain path characters is quoted.
 */
std::string shellPath(const char *devicePath)
{
	std::string path = nqPathResolve(devicePath);
	if (path.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
				   "0123456789/._-+,:@%=") == std::string::npos)
		return path;

	std::string quoted = "'";
	for (char c : path) {
		if (c == '\'')
			quoted += "'\\''";
		else
			quoted += c;
	}
	return quoted + "'";
}

void run(const std::string &command)
{
	/* Whatever the command does, the reboot follows. */
	(void)!system(command.c_str());
}

void copyArchive(const char *from)
{
	run("cp " + shellPath(from) + " " + shellPath("/mnt/zol/upgrade/.upgrade.d/"));
	run("sync");
}

} /* namespace */

bool RebootWebApi::invoke(struct MHD_Connection *connection, unsigned char *&out,
			  unsigned int &outLength)
{
	std::string image;
	webQueryArg(connection, "image", image);
	if (image != "previous" && image != "factory")
		image = "current";
	return invoke(std::vector<std::string>{ image }, out, outLength);
}

bool RebootWebApi::invoke(const std::vector<std::string> &args, unsigned char *&out,
			  unsigned int &outLength)
{
	out = nullptr;
	outLength = 0;
	if (args.size() != 1)
		return false;

	/* Without the admin task nothing would reboot: change nothing either. */
	unsigned long dst;
	if (!destination("tAdminAppTask", dst))
		return false;

	if (args[0] == "previous") {
		copyArchive("/mnt/zol/upgrade/.previous.d/vyn-avb.tar.gz");
	} else if (args[0] == "factory") {
		const std::string factoryDir = shellPath("/mnt/zol/upgrade/.factory.d");
		run("mount -t ext3 " + shellPath("/dev/mmcblk0p7") + " " + factoryDir);
		copyArchive("/mnt/zol/upgrade/.factory.d/vyn-avb.tar.gz");
		run("umount " + factoryDir);
		run("sync");
	}

	AdminControlReqMsg *request =
		new (std::nothrow) AdminControlReqMsg(owner_->GetTaskId(), dst);
	if (!request)
		return false;
	request->SetControl(kAdminReboot);
	request->SetArg1(0);

	MsgObj *reply = sendSync(request);
	if (!reply)
		fputs("timed out waiting on <AdminControlRespMsg>\n", stderr);
	delete reply;
	return true;
}
