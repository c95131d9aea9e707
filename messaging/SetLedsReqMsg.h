/* SetLedsReqMsg: switches the status LEDs of a bit mask on or off. */
#ifndef SET_LEDS_REQ_MSG_H
#define SET_LEDS_REQ_MSG_H

#include "CatalogueMsg.h"
#include "SetLedsRespMsg.h"

/* Request with leds at field 0 and flags at field 1, answered by SetLedsRespMsg. */
class SetLedsReqMsg : public CatalogueMsg<SetLedsReqMsg, 96, 2, SetLedsRespMsg>
{
public:
	/* Besides kRestoresFlags, the form sets kNoFifoImage, in line with the pipe operator in the
	   source file writing nothing. */
	static constexpr MsgForm kForm = { "SetLedsReqMsg",
					   MsgForm::kRestoresFlags | MsgForm::kNoFifoImage,
					   { "   leds    = ", "   flags   = " } };

	SetLedsReqMsg() : SetLedsReqMsg(0, 0, 0, 0) {}
	/* Neither value is checked; any 16-bit leds mask and flags word is stored. */
	SetLedsReqMsg(unsigned long src, unsigned long dst, unsigned short leds,
		      unsigned short flags)
	    : CatalogueMsg(src, dst, { leds, flags })
	{
	}
	explicit SetLedsReqMsg(const Exemplar &e) : CatalogueMsg(e) {}

	unsigned short GetLeds() const { return field(0); }
	void SetLeds(unsigned short leds) { setField(0, leds); }
	unsigned short GetFlags() const { return field(1); }
	void SetFlags(unsigned short flags) { setField(1, flags); }
};

#endif
