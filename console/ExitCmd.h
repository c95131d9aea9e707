/* "exit": ends the console. */
#ifndef EXIT_CMD_H
#define EXIT_CMD_H

#include "CmdFunctor.h"

class ExitCmd : public CmdFunctor
{
public:
	~ExitCmd() override;

	/* Never returns: the process ends with status 0, so the line is never handed back for the
	   history. */
	bool operator()(const std::vector<std::string> &words) override;
	const char *getkey() const override;
	const char *getlong() const override;
	const char *getshort() const override;
};

#endif
