/* "version": prints the firmware version. */
#ifndef VERSION_CMD_H
#define VERSION_CMD_H

#include "CmdFunctor.h"

/* Command object keyed "version"; its call operator ignores its words and always returns false. */
class VersionCmd : public CmdFunctor
{
public:
	~VersionCmd() override;

	bool operator()(const std::vector<std::string> &words) override;
	const char *getkey() const override;
	const char *getlong() const override;
	const char *getshort() const override;
};

#endif
