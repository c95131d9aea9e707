/*
 * The empty starting entry keeps front() valid for last(); add replaces the single entry.
 */
#include "CmdHistory.h"

CmdHistory::CmdHistory()
{
	push_back("");
}

CmdHistory::~CmdHistory() = default;

void CmdHistory::add(const std::string &line)
{
	if (size() == 1)
		pop_back();
	push_front(line);
}

std::string CmdHistory::last() const
{
	return front();
}
