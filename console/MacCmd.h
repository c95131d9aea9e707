/* "mac": shows or writes the MAC address in the identity EEPROM. */
#ifndef MAC_CMD_H
#define MAC_CMD_H

#include "CmdFunctor.h"

class MacCmd : public CmdFunctor
{
public:
	~MacCmd() override;

	bool operator()(const std::vector<std::string> &words) override;
	const char *getkey() const override;
	const char *getlong() const override;
	const char *getshort() const override;
};

#endif
