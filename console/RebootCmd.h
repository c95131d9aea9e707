/* "reboot": restarts the device. */
#ifndef REBOOT_CMD_H
#define REBOOT_CMD_H

#include "CmdFunctor.h"

/* Command object keyed "reboot"; its call operator ignores its words and always returns false. */
class RebootCmd : public CmdFunctor
{
public:
	~RebootCmd() override;

	bool operator()(const std::vector<std::string> &words) override;
	const char *getkey() const override;
	const char *getlong() const override;
	const char *getshort() const override;
};

#endif
