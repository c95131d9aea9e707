/* The console's one-entry history of the last recorded line. */
#ifndef CMD_HISTORY_H
#define CMD_HISTORY_H

#include <deque>
#include <string>

class CmdHistory : public std::deque<std::string>
{
public:
	/* Starts with one empty entry. */
	CmdHistory();
	CmdHistory(const CmdHistory &other) = default;
	CmdHistory &operator=(const CmdHistory &other) = default;
	virtual ~CmdHistory();

	/* Replaces the one entry with `line`. */
	void add(const std::string &line);
	/* The most recent line, "" when none was recorded. */
	std::string last() const;
};

#endif
