/* The board's LEDs and status lines. */
#ifndef LED_PHAL_TASK_H
#define LED_PHAL_TASK_H

#include "CommObj.h"

class SetLedsReqMsg;

class LedPhalTask : public CommObj
{
public:
	/* Sets the lines to their start states. */
	LedPhalTask();
	~LedPhalTask() override;

	/*
	 * Switches the lines of the request's bit mask on (flags 2) or off
	 * and answers from `taskId`.  Uses nothing of a task but its id, so
	 * it runs on whichever task receives the request.
	 */
	static int Handle(unsigned long taskId, const SetLedsReqMsg &request);

	/* The value file of each LED bit. */
	static const char *ValueFile(unsigned bit);

protected:
	void run() override;
};

#endif
