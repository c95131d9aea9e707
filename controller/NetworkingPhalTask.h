/* Sets up the Ethernet switch once at start. */
#ifndef NETWORKING_PHAL_TASK_H
#define NETWORKING_PHAL_TASK_H

#include "CommObj.h"

/* Handles no request; its queue stays empty. */
class NetworkingPhalTask : public CommObj
{
public:
	/* Writes the switch's static entry, VLANs and port registers. */
	NetworkingPhalTask();
	~NetworkingPhalTask() override;

protected:
	void run() override;
};

#endif
