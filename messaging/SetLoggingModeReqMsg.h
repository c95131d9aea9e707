/* SetLoggingModeReqMsg: switches the stream log of the controller on or off. */
#ifndef SET_LOGGING_MODE_REQ_MSG_H
#define SET_LOGGING_MODE_REQ_MSG_H

#include "CatalogueMsg.h"

/* Request with onoff at field 0 and component at field 1; unlike the LED and video requests, it
   names no response type. */
class SetLoggingModeReqMsg : public CatalogueMsg<SetLoggingModeReqMsg, 112, 2>
{
public:
	static constexpr MsgForm kForm = { "SetLoggingModeReqMsg",
					   MsgForm::kRestoresFlags,
					   { "   onoff   = ", "   component = " } };

	SetLoggingModeReqMsg() : SetLoggingModeReqMsg(0, 0) {}
	/* Both fields start at 0 and no constructor takes them, so callers set them with SetOnOff and
	   SetComponent after building. */
	SetLoggingModeReqMsg(unsigned long src, unsigned long dst)
	    : CatalogueMsg(src, dst, { 0, 0 })
	{
	}
	explicit SetLoggingModeReqMsg(const Exemplar &e) : CatalogueMsg(e) {}

	unsigned short GetOnOff() const { return field(0); }
	void SetOnOff(unsigned short onoff) { setField(0, onoff); }
	unsigned short GetComponent() const { return field(1); }
	void SetComponent(unsigned short component) { setField(1, component); }
};

#endif
