/* "help": the help texts of the commands in the command table. */
#ifndef HELP_CMD_H
#define HELP_CMD_H

#include "CmdFunctor.h"
#include "CmdTable.h"

class HelpCmd : public CmdFunctor
{
public:
	static const char *const indent;
	/* The key column's blanks are a tail of this text. */
	static const char *const spacer;

	/* Sees the table itself, so commands entered later are listed too. */
	explicit HelpCmd(const CmdMap &table);
	~HelpCmd() override;

	bool operator()(const std::vector<std::string> &words) override;
	const char *getkey() const override;
	const char *getlong() const override;
	const char *getshort() const override;

private:
	void shortList() const;
	void longList() const;
	void one(const CmdFunctor &cmd) const;

	const CmdMap &table_;
};

#endif
