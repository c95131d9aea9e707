/*
 * Switches the Ethernet switch's VLAN mode by writing text commands to the switch driver's smi
 * node. "on" writes two VLAN table entries and then sets register 0x05 to 0x80; "off" writes only
 * 0x05 = 0x00.
 */
#include "VlanCmd.h"

#include <stdio.h>
#include <string.h>

#include "BoardFile.h"

namespace
{
const char *const kSmiPath = "/sys/module/ksz8864/drivers/smi";

/* The switch driver takes one command per write call. */
void writeCommands(const char *const *commands, size_t count)
{
	BoardFile smi(kSmiPath, BoardFile::kWrite);
	if (!smi.isOpen()) {
		fprintf(stderr, "error: couldn't find node [%s] on the system\n", kSmiPath);
		return;
	}
	// Each command is written in table order with its strlen as the length, so its terminating
	// zero is not sent; the node is opened once for all of them.
	for (size_t i = 0; i < count; i++)
		smi.write(commands[i], strlen(commands[i]));
}
} /* namespace */

VlanCmd::~VlanCmd() = default;

const char *VlanCmd::getkey() const
{
	return "vlan";
}

const char *VlanCmd::getshort() const
{
	return "<on|off>";
}

const char *VlanCmd::getlong() const
{
	return "  syntax:  vlan <on|off>\n"
	       "\n"
	       "  description:\n"
	       "    Turns the VLAN mode 'on' or 'off'.\n"
	       "\n"
	       "  examples:\n"
	       "    zolsh> vlan on  \n"
	       "    zolsh> vlan off \n";
}

bool VlanCmd::operator()(const std::vector<std::string> &words)
{
	static const char *const kOn[] = {
		"write vlan 1 1 4 1",
		"write vlan 269 2 10 1",
		"write 0x05 0x80",
	};
	/* The VLAN table entries stay in the switch. */
	static const char *const kOff[] = {
		"write 0x05 0x00",
	};

	// A bare "vlan" does nothing and prints no usage.
	if (words.size() < 2)
		return false;

	// Matching is exact; any other word prints an error and writes nothing.
	if (words[1] == "on")
		writeCommands(kOn, sizeof(kOn) / sizeof(kOn[0]));
	else if (words[1] == "off")
		writeCommands(kOff, sizeof(kOff) / sizeof(kOff[0]));
	else
		fprintf(stderr, "error: subcmd [%s] is not supported.\n", words[1].c_str());
	return false;
}
