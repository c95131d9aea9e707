/* "vlan": switches the Ethernet switch's VLAN mode on or off. */
#ifndef VLAN_CMD_H
#define VLAN_CMD_H

#include "CmdFunctor.h"

class VlanCmd : public CmdFunctor
{
public:
	~VlanCmd() override;

	bool operator()(const std::vector<std::string> &words) override;
	const char *getkey() const override;
	const char *getlong() const override;
	const char *getshort() const override;
};

#endif
