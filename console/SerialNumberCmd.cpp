/*
 * Runs one of two device tools to read or write the serial number. Exactly two words write,
 * passing the second word unchanged to the put tool; any other word count shows the stored value.
 */
#include "SerialNumberCmd.h"

#include <stdio.h>

#include "ToolRunner.h"

namespace
{
const char *const kPutPath = "/mnt/zol/sys/bin/unitidput";
const char *const kShowPath = "/mnt/zol/sys/bin/unitidshow";
} /* namespace */

SerialNumberCmd::~SerialNumberCmd() = default;

const char *SerialNumberCmd::getkey() const
{
	return "serialnum";
}

const char *SerialNumberCmd::getshort() const
{
	return "get/set the serial number";
}

const char *SerialNumberCmd::getlong() const
{
	return "  syntax:  serialnum [<serial#>]\n"
	       "\n"
	       "  description:\n"
	       "    To GET the serial number, just enter 'serialnum'.\n"
	       "    To SET the serial number, enter 'serialnum <serial#>'\n"
	       "      where 'serial#' has a max length of 16 characters.\n"
	       "\n"
	       "  examples:\n"
	       "    zolsh> serialnum\n"
	       "    zolsh> serialnum 596810PROD123456\n";
}

/* Unlike mac, extra words make this a read: only "serialnum <serial#>" writes. */
bool SerialNumberCmd::operator()(const std::vector<std::string> &words)
{
	// The 16-character limit in the help text is not checked here; the word goes to the tool
	// exactly as typed.
	if (words.size() == 2) {
		if (!ToolRunner::run(kPutPath, words[1].c_str()))
			fprintf(stderr,
				"error: cannot write new serial number to persistent storage\n");
	} else {
		if (!ToolRunner::run(kShowPath, nullptr))
			fprintf(stderr,
				"error: cannot read serial number from persistent storage\n");
	}
	// Always false, so the line stays out of the history.
	return false;
}
