/* "serialnum": shows or writes the serial number in the identity EEPROM. */
#ifndef SERIAL_NUMBER_CMD_H
#define SERIAL_NUMBER_CMD_H

#include "CmdFunctor.h"

class SerialNumberCmd : public CmdFunctor
{
public:
	~SerialNumberCmd() override;

	bool operator()(const std::vector<std::string> &words) override;
	const char *getkey() const override;
	const char *getlong() const override;
	const char *getshort() const override;
};

#endif
