/*
 * zolsh: the device's interactive console.  Reads one command per line
 * from its terminal and runs the command named by the first word.
 */
#include <memory>
#include <new>
#include <stdio.h>
#include <string>
#include <vector>

#include "AudioSourceCmd.h"
#include "CliAppTask.h"
#include "CliHandlers.h"
#include "CmdFunctor.h"
#include "CmdHistory.h"
#include "CmdTable.h"
#include "ConsoleInput.h"
#include "ConsoleLock.h"
#include "ConsoleShutdown.h"
#include "ConsoleTerminal.h"
#include "ExitCmd.h"
#include "FactoryResetCmd.h"
#include "FanCmd.h"
#include "HelpCmd.h"
#include "LogCmd.h"
#include "MacCmd.h"
#include "RebootCmd.h"
#include "SerialNumberCmd.h"
#include "StreamCmd.h"
#include "TakeSnapshotCmd.h"
#include "TemperatureCmd.h"
#include "VersionCmd.h"
#include "VideoFormatCmd.h"
#include "VideoResolutionCmd.h"
#include "VlanCmd.h"
#include "nqPath.h"
#include "zollog.h"

CmdMap gCmdMap;
char *prompt = const_cast<char *>("zolsh> ");

static CmdHistory history;

namespace
{

constexpr int kTaskPriority = 50;
constexpr int kTaskStackSize = 64000;

/* Queue keys of the console count from here: its task takes the next. */
constexpr int kConsoleKeyBase = 153190;

/* Owns the commands that the table names; freed as the process ends. */
std::vector<std::unique_ptr<CmdFunctor>> commands;

void enter(CmdFunctor *cmd)
{
	if (!cmd)
		return;
	commands.emplace_back(cmd);
	gCmdMap[cmd->getkey()] = cmd;
}

void showPrompt()
{
	fputs(prompt, stdout);
	fflush(stdout);
}

/* Runs the command of one line; true when the line is to be recorded. */
bool runLine(const std::string &text)
{
	std::vector<std::string> words;

	ConsoleInput::split(text.c_str(), words);
	if (words.empty())
		return false;

	CmdMap::iterator it = gCmdMap.find(words[0]);
	if (it == gCmdMap.end()) {
		printf("command: [%s] is not implemented \n", words[0].c_str());
		return false;
	}
	return (*it->second)(words);
}

} /* namespace */

void initmap()
{
	enter(new (std::nothrow) HelpCmd(gCmdMap));
	enter(new (std::nothrow) AudioSourceCmd());
	enter(new (std::nothrow) MacCmd());
	enter(new (std::nothrow) SerialNumberCmd());
	enter(new (std::nothrow) TemperatureCmd());
	enter(new (std::nothrow) FanCmd());
	enter(new (std::nothrow) VlanCmd());
	enter(new (std::nothrow) FactoryResetCmd());
	enter(new (std::nothrow) LogCmd());
	enter(new (std::nothrow) StreamCmd());
	enter(new (std::nothrow) TakeSnapshotCmd());
	enter(new (std::nothrow) VideoFormatCmd());
	enter(new (std::nothrow) VideoResolutionCmd());
	enter(new (std::nothrow) RebootCmd());
	enter(new (std::nothrow) VersionCmd());
	enter(new (std::nothrow) ExitCmd());
}

int main(int, char **)
{
	nqPathSetupEnv();

	/* Before the log is emptied: it may be another console's. */
	if (!ConsoleLock::acquire())
		return 1;

	zol::initlog("/tmp/cli.log");
	zol::log << zol::enable << "start of cli" << zol::endl;

	ConsoleTerminal::setup();

	CliHandlers::Install();
	CommObj::SetKey(kConsoleKeyBase);
	CliAppTask *task = new (std::nothrow) CliAppTask();
	if (task)
		task->go(kTaskPriority, kTaskStackSize);

	char line[ConsoleInput::kLineSize] = {};
	initmap();
	showPrompt();

	ConsoleInput input(stdin);
	for (;;) {
		ConsoleInput::Result result = input.readLine(line);
		if (result == ConsoleInput::kEnd)
			break;

		if (result == ConsoleInput::kTooLong) {
			fprintf(stderr, "error: line too long (at most %zu characters)\n",
				ConsoleInput::kLineSize - 1);
		} else {
			std::string text = line[0] ? std::string(line) : history.last();
			if (!text.empty() && runLine(text))
				history.add(text);
		}
		showPrompt();
	}

	ConsoleShutdown::run();
	return 0;
}
