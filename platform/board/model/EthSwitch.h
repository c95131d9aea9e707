/*
 * The board's Ethernet switch behind the switch driver's own "smi" command
 * interpreter: 256 registers, and the static MAC, VLAN, dynamic MAC and MIB
 * tables reached through the indirect access registers 110 to 120.  What
 * the interpreter prints goes to the model's kernel log.
 */
#ifndef BOARD_ETH_SWITCH_H
#define BOARD_ETH_SWITCH_H

#include <stdint.h>

#include <array>
#include <map>
#include <string>

#include "ethswitch_host.h"

class EthSwitch : private ethswitch_data
{
public:
	/* `logPath`: the file the interpreter's output is appended to. */
	explicit EthSwitch(const std::string &logPath);

	/* One write of the "smi" attribute; 0 or a negative errno. */
	int command(const std::string &text);

	uint8_t readRegister(uint8_t reg) const { return reg_[reg]; }
	void writeRegister(uint8_t reg, uint8_t value);

private:
	/* The register access of the interpreter's driver. */
	bool read(uint8_t reg, uint16_t *value) override;
	void write(uint8_t reg, uint16_t value) override;

	using Entry = std::array<uint8_t, 9>; /* registers 112 to 120 */

	std::string logPath_;
	uint8_t reg_[256];
	std::map<unsigned int, Entry> table_[4];
	ksz8864_id id_;
};

#endif
