/* Programs the fan controller and keeps the fan in step with the temperature. */
#ifndef FAN_CTRL_PHAL_TASK_H
#define FAN_CTRL_PHAL_TASK_H

#include <memory>

#include "CommObj.h"

class TemperatureCheck;

/* Handles no request; its queue stays empty. */
class FanCtrlPhalTask : public CommObj
{
public:
	/* Writes the fan controller's start settings. */
	FanCtrlPhalTask();
	~FanCtrlPhalTask() override;

protected:
	/* Starts the temperature watch, then receives. */
	void run() override;

private:
	std::unique_ptr<TemperatureCheck> temperatureCheck_;
};

#endif
