/*
 * Runs one of two device tools to read or write the MAC address. One word shows the address; a
 * second word goes unchanged to the put tool, and any further words are ignored. An error is
 * printed only when ToolRunner could not start the tool or wait for it.
 */
#include "MacCmd.h"

#include <stdio.h>

#include "ToolRunner.h"

namespace
{
const char *const kPutPath = "/mnt/zol/sys/bin/hwaddrput";
const char *const kShowPath = "/mnt/zol/sys/bin/hwaddrshow";
} /* namespace */

MacCmd::~MacCmd() = default;

const char *MacCmd::getkey() const
{
	return "mac";
}

const char *MacCmd::getshort() const
{
	return "get/set the mac address";
}

const char *MacCmd::getlong() const
{
	return "  syntax:  mac [<mac-address>]\n"
	       "\n"
	       "  description:\n"
	       "    To GET the mac address, just enter 'mac'.\n"
	       "    To SET the mac address, enter 'mac <mac-address>'.\n"
	       "\n"
	       "  examples:\n"
	       "    zolsh> mac\n"
	       "    zolsh> mac 02:1A:2B:0B:0B:01\n";
}

/* The tools print their own results and errors on the terminal. */
bool MacCmd::operator()(const std::vector<std::string> &words)
{
	if (words.size() >= 2) {
		if (!ToolRunner::run(kPutPath, words[1].c_str()))
			fprintf(stderr, "error: cannot write mac address to persistent storage\n");
	} else {
		if (!ToolRunner::run(kShowPath, nullptr))
			fprintf(stderr, "error: cannot read mac address from persistent storage\n");
	}
	// False for every input, so runLine never adds a mac line to the history.
	return false;
}
