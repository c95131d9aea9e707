/* Watches the video input for a signal and drives the signal LED. */
#ifndef CABLE_CHECK_H
#define CABLE_CHECK_H

#include "PollThread.h"

/*
 * Every 2 seconds: reads which input the receiver has selected, reads that
 * input's signal register and lights the signal LED while a signal is
 * present.  The only writer of the signal LED.
 */
class CableCheck : public PollThread
{
public:
	explicit CableCheck(const char *name);
	~CableCheck() override;

	void pass() override;

	/*
	 * The register attribute that tells whether `type` (a receiver format
	 * text, matched by its beginning) has a signal; null for no known type.
	 */
	static const char *registerFor(const char *type);
	/* Whether the register value means a signal on that input type. */
	static bool signalPresent(const char *type, unsigned value);

private:
	/* The register value of the previous pass, kept when a text does not parse. */
	unsigned value_;
};

#endif
