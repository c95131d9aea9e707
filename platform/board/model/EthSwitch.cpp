#include "EthSwitch.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

namespace
{

constexpr uint8_t kIndirectControl = 110;
constexpr uint8_t kIndirectIndex = 111;
constexpr uint8_t kDataFirst = 112;
constexpr uint8_t kReadBit = 0x10;

} /* namespace */

EthSwitch::EthSwitch(const std::string &logPath) : logPath_(logPath), reg_(), id_()
{
	/* Chip identity: family 0x95, chip 4, revision 0. */
	reg_[0] = 0x95;
	reg_[1] = 0x40;
}

bool EthSwitch::read(uint8_t reg, uint16_t *value)
{
	*value = readRegister(reg);
	return true;
}

void EthSwitch::write(uint8_t reg, uint16_t value)
{
	writeRegister(reg, value & 0xff);
}

/*
 * A write of the index register moves one entry between the table that the
 * control register selects and the data registers.
 */
void EthSwitch::writeRegister(uint8_t reg, uint8_t value)
{
	reg_[reg] = value;
	if (reg != kIndirectIndex)
		return;
	uint8_t control = reg_[kIndirectControl];
	unsigned int table = (control >> 2) & 3;
	unsigned int index = (control & 3) << 8 | value;
	if (control & kReadBit) {
		Entry entry = {};
		auto it = table_[table].find(index);
		if (it != table_[table].end())
			entry = it->second;
		memcpy(&reg_[kDataFirst], entry.data(), entry.size());
	} else {
		memcpy(table_[table][index].data(), &reg_[kDataFirst], sizeof(Entry));
	}
}

int EthSwitch::command(const std::string &text)
{
	kernelLog().clear();
	int ret = ksz8864_smi_command(this, &id_, text.c_str());
	const std::string &log = kernelLog();
	int fd = open(logPath_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
	if (fd >= 0) {
		if (::write(fd, log.data(), log.size()) < 0) {
			/* the log is for people; the command stands */
		}
		close(fd);
	}
	return ret < 0 ? -EPERM : 0;
}
