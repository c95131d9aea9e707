/* "fan": shows the fan setting and speed, sets the fan setting. */
#ifndef FAN_CMD_H
#define FAN_CMD_H

#include "CmdFunctor.h"

class FanCmd : public CmdFunctor
{
public:
	~FanCmd() override;

	bool operator()(const std::vector<std::string> &words) override;
	const char *getkey() const override;
	const char *getlong() const override;
	const char *getshort() const override;

	/* Revolutions per minute of a tachometer count (not 0). */
	static int rpm(unsigned int count);

private:
	void show();
	void speed(const std::string &value);
};

#endif
