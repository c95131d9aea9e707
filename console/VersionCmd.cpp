/*
 * Prints the built-in firmware version string to stderr whatever the words are, and returns false,
 * so the line is never recorded in the history.
 */
#include "VersionCmd.h"

#include <stdio.h>

namespace
{
const char *const kFirmwareVersion = "v2.1.112";
} /* namespace */

VersionCmd::~VersionCmd() = default;

const char *VersionCmd::getkey() const
{
	return "version";
}

const char *VersionCmd::getshort() const
{
	return "displays the firmware version";
}

const char *VersionCmd::getlong() const
{
	return "  syntax:  version\n"
	       "\n"
	       "  description:\n"
	       "    Displays the firmware version of the product.\n"
	       "\n"
	       "  example:\n"
	       "    zolsh> version \n";
}

bool VersionCmd::operator()(const std::vector<std::string> &)
{
	// This goes to stderr, not stdout, unlike the status lines printed by some other commands.
	fprintf(stderr, "firmware version: %s\n", kFirmwareVersion);
	return false;
}
