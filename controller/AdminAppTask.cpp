/*
 * Controller task that turns the stream log on or off, writes the video input type or resolution
 * into the property file for the next start, and for an admin control code runs that code's shell
 * command lines through the CommandRunner and then answers with status 7. Codes 3 and 4 first
 * reset the saved video settings to their factory values. The handlers are static and use only the
 * task id passed in; save failures go to standard error and the log, since no reply carries them.
 */
#include "AdminAppTask.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <new>

#include "AdminControlReqMsg.h"
#include "AdminControlRespMsg.h"
#include "CNqProperty.h"
#include "CommandRunner.h"
#include "SaveVideoFormatReqMsg.h"
#include "SaveVideoResolutionReqMsg.h"
#include "SetLoggingModeReqMsg.h"
#include "TaskReply.h"
#include "VideoModes.h"
#include "nqPath.h"
#include "nqThread.h"
#include "zollog.h"

namespace
{

const char kPropertyFile[] = "/properties.txt";
const char kFormatKey[] = "video.input.format";
const char kResolutionKey[] = "video.input.resolution";

/* A device path as a word of a command line. */
std::string devicePath(const char *path)
{
	// The path is resolved first and then quoted, so a resolved path with blanks or shell
	// characters stays one word of the command line.
	return CommandRunner::quote(nqPathResolve(path));
}

/*
 * The save runs after the request has been answered, so its failure is
 * only ever seen here: it goes to standard error as well, which is never
 * switched off.
 */
void storeSettings(CNqProperty *store, const char *key)
{
	if (store->store())
		return;
	// errno is read right after the failed store, before the output calls can change it.
	const char *reason = strerror(errno);
	fprintf(stderr, "adminapptask: cannot save %s to %s: %s\n", key, kPropertyFile, reason);
	zol::log << "adminapptask: cannot save " << key << " to " << kPropertyFile << ": " << reason
		 << zol::endl;
}

/* The settings the device leaves the factory with. */
void resetVideoSettings()
{
	CNqProperty *store = CNqProperty::getInstance(kPropertyFile);
	// Without a store nothing is reset and no error is reported.
	if (!store)
		return;
	store->setProperty(kFormatKey, "hdmi");
	store->setProperty(kResolutionKey, "1280x720p@30");
	// One save after both keys are set writes them together.
	storeSettings(store, "video.input.format and video.input.resolution");
}

/* Puts the factory firmware archive where the installer takes it at the next boot. */
std::vector<std::string> selectFactoryFirmware()
{
	// Mounts the factory partition, copies the archive into the upgrade directory, syncs, unmounts
	// and syncs again; the caller appends the reboot.
	std::string factory = devicePath("/mnt/zol/upgrade/.factory.d");
	return {
		"mount -t ext3 " + devicePath("/dev/mmcblk0p7") + " " + factory,
		"cp " + devicePath("/mnt/zol/upgrade/.factory.d/vyn-avb.tar.gz") + " " +
			devicePath("/mnt/zol/upgrade/.upgrade.d/"),
		"sync",
		"umount " + factory,
		"sync",
	};
}

} /* namespace */

AdminAppTask::AdminAppTask() : CommObj("tAdminAppTask")
{
	zol::log << "AdminAppTask created" << zol::endl;
}

AdminAppTask::~AdminAppTask() = default;

void AdminAppTask::run()
{
	zol::log << "AdminAppTask::run" << zol::endl;
	// The task pauses before showing its table and entering the message loop of CommObj::run.
	nqThreadSuspend(1000);
	ShowTable();
	CommObj::run();
}

int AdminAppTask::Handle(unsigned long, const SetLoggingModeReqMsg &request)
{
	zol::log << "adminapptask-got-a-setloggingmodereqmsg" << zol::endl;
	// Any nonzero value switches logging on.
	if (request.GetOnOff() != 0)
		zol::log << zol::enable;
	else
		zol::log << zol::disable;
	return 0;
}

int AdminAppTask::Handle(unsigned long, const SaveVideoFormatReqMsg &request)
{
	zol::log << "adminapptask-got-a-savevideoformatreqmsg" << zol::endl;
	CNqProperty *store = CNqProperty::getInstance(kPropertyFile);
	if (!store)
		return 0;
	/* A name that is no input would leave the next start without video. */
	const char *name = videoInputName(request.GetFormat());
	if (!name) {
		// An unknown code is only logged; the saved format stays as it was.
		zol::log << "adminapptask: not saving input type code " << (int)request.GetFormat()
			 << zol::endl;
		return 0;
	}
	store->setProperty(kFormatKey, name);
	storeSettings(store, kFormatKey);
	return 0;
}

int AdminAppTask::Handle(unsigned long, const SaveVideoResolutionReqMsg &request)
{
	zol::log << "adminapptask-got-a-savevideoresolutionreqmsg" << zol::endl;
	CNqProperty *store = CNqProperty::getInstance(kPropertyFile);
	if (!store)
		return 0;
	VideoResolution res{ request.GetHorizontal(), request.GetVertical(), request.GetQualifier(),
			     request.GetHertz() };
	store->setProperty(kResolutionKey, videoModeText(res).c_str());
	storeSettings(store, kResolutionKey);
	return 0;
}

std::vector<std::string> AdminAppTask::Commands(unsigned short control)
{
	std::vector<std::string> commands;
	// Codes 3 and 5 both install the factory firmware and reboot, 5 adding an echo after the
	// reboot; 4 reboots without it; an unknown code only echoes a placeholder.
	switch (control) {
	case 1:
		commands = { "sync; reboot" };
		break;
	case 2:
		commands = { "echo stopapp" };
		break;
	case 3:
		commands = selectFactoryFirmware();
		commands.push_back("reboot");
		break;
	case 4:
		commands = { "sync", "reboot", "echo factory config" };
		break;
	case 5:
		commands = selectFactoryFirmware();
		commands.push_back("reboot");
		commands.push_back("echo firmware");
		break;
	default:
		commands = { "echo default-tbd-noop" };
		break;
	}
	return commands;
}

int AdminAppTask::Handle(unsigned long taskId, const AdminControlReqMsg &request)
{
	zol::log << "adminapptask-got-a-admincontrolreqmsg" << zol::endl;
	zol::log << request;

	AdminControlRespMsg *reply =
		new (std::nothrow) AdminControlRespMsg(taskId, request.GetSrcTid());
	if (reply)
		reply->SetStatus(7);

	unsigned short control = request.GetControl();
	// The reset comes before the commands, so the settings are saved before the reboot line runs.
	if (control == 3 || control == 4)
		resetVideoSettings();
	CommandRunner &runner = CommandRunner::runner();
	for (const std::string &command : Commands(control))
		runner.shell(command);

	if (!reply)
		return 0;
	copyExchangeFlags(*reply, request);
	zol::log << "adminapptask-sending-admincontrolrespmsg" << zol::endl;
	zol::log << *reply;
	reply->Send();
	return 0;
}
