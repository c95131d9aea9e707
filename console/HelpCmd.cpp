/*
 * Prints help to standard error from the command table it references: a short list with each
 * command word padded to one column, a long list of every long text, or one command's long text.
 * An unknown command word falls back to the short list.
 */
#include "HelpCmd.h"

#include <stdio.h>
#include <string.h>

namespace
{
const char *const kDashLine = "-------------------------------------------------------------";
const char *const kHashLine = "#############################################################";

/* Help goes to standard error, a line at a time. */
void line(const char *text)
{
	fputs(text, stderr);
	fputc('\n', stderr);
	fflush(stderr);
}
} /* namespace */

const char *const HelpCmd::indent = "  ";
const char *const HelpCmd::spacer = "                ";

HelpCmd::HelpCmd(const CmdMap &table) : table_(table) {}

HelpCmd::~HelpCmd() = default;

const char *HelpCmd::getkey() const
{
	return "help";
}

const char *HelpCmd::getshort() const
{
	return "[<command>|long]";
}

const char *HelpCmd::getlong() const
{
	return "  syntax:  help [<command>|long]\n"
	       "\n"
	       "  description:\n"
	       "    Displays help information for all or a specific command.\n"
	       "\n"
	       "  examples:\n"
	       "    zolsh> help        ### displays the short form of help for all the commands\n"
	       "    zolsh> help long   ### displays the long  form of help for all the commands\n"
	       "    zolsh> help <cmd>  ### displays the long  form of help for the command <cmd>\n";
}

bool HelpCmd::operator()(const std::vector<std::string> &words)
{
	if (words.size() >= 2 && words[1] == "long") {
		longList();
	} else if (words.size() >= 2) {
		CmdMap::const_iterator it = table_.find(words[1]);
		if (it != table_.end())
			one(*it->second);
		else
			shortList();
	} else {
		shortList();
	}
	return false;
}

void HelpCmd::shortList() const
{
	const size_t width = strlen(spacer);

	line(kHashLine);
	for (const auto &entry : table_) {
		const CmdFunctor &cmd = *entry.second;
		size_t keyLength = strlen(cmd.getkey());
		// pad is the number of blanks needed after the key to reach the column; a key of 16
		// characters or more gets pad 0.
		size_t pad = keyLength < width ? width - keyLength : 0;

		fputs(indent, stderr);
		fputs(cmd.getkey(), stderr);
		// Prints the last pad+1 blanks of spacer (offset width-1-pad); e.g. "fan" (3) gives pad
		// 13, offset 2 and 14 blanks, and "help" gives 13, so both reach 17 characters before "-
		// ", while a key of 20 characters overruns the column.
		fputs(spacer + (width - 1 - pad), stderr);
		fputs("- ", stderr);
		line(cmd.getshort());
	}
	line(kHashLine);
}

void HelpCmd::longList() const
{
	bool first = true;

	line(kHashLine);
	for (const auto &entry : table_) {
		const CmdFunctor &cmd = *entry.second;

		// A blank line comes before the first entry and a dashed line between entries.
		line(first ? "" : kDashLine);
		first = false;
		fputs(cmd.getkey(), stderr);
		// line adds its own newline after ":\n", leaving a blank line between the word and its
		// text.
		line(":\n");
		line(cmd.getlong());
	}
	line(kHashLine);
}

void HelpCmd::one(const CmdFunctor &cmd) const
{
	line(kDashLine);
	fputs(cmd.getkey(), stderr);
	line(":\n");
	line(cmd.getlong());
	line(kDashLine);
}
