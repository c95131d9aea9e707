/* "factory": restores the factory configuration or firmware (the controller reboots). */
#ifndef FACTORY_RESET_CMD_H
#define FACTORY_RESET_CMD_H

#include "CmdFunctor.h"

class FactoryResetCmd : public CmdFunctor
{
public:
	~FactoryResetCmd() override;

	bool operator()(const std::vector<std::string> &words) override;
	const char *getkey() const override;
	const char *getlong() const override;
	const char *getshort() const override;
};

#endif
