/* "log": switches the controller's log on or off. */
#ifndef LOG_CMD_H
#define LOG_CMD_H

#include "CmdFunctor.h"

class LogCmd : public CmdFunctor
{
public:
	~LogCmd() override;

	bool operator()(const std::vector<std::string> &words) override;
	const char *getkey() const override;
	const char *getlong() const override;
	const char *getshort() const override;
};

#endif
