/* "temperature": shows the temperature and its alert, sets the alert's set point. */
#ifndef TEMPERATURE_CMD_H
#define TEMPERATURE_CMD_H

#include "CmdFunctor.h"

class TemperatureCmd : public CmdFunctor
{
public:
	/* The sensor's values are this many degrees below the shown ones. */
	static constexpr int kOffset = 11;

	~TemperatureCmd() override;

	bool operator()(const std::vector<std::string> &words) override;
	const char *getkey() const override;
	const char *getlong() const override;
	const char *getshort() const override;

private:
	void show();
	void setpoint(const std::string &value);
};

#endif
