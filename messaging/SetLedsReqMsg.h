/* SetLedsReqMsg: switches the status LEDs of a bit mask on or off. */
#ifndef SET_LEDS_REQ_MSG_H
#define SET_LEDS_REQ_MSG_H

#include "MsgObj.h"
#include "zollog.h"

class SetLedsReqMsg : public MsgObj
{
public:
	static constexpr unsigned short kMsgId = 96;

	SetLedsReqMsg();
	SetLedsReqMsg(unsigned long src, unsigned long dst, unsigned short leds,
		      unsigned short flags);
	SetLedsReqMsg(const SetLedsReqMsg &other) = default;
	SetLedsReqMsg &operator=(const SetLedsReqMsg &other) = default;
	explicit SetLedsReqMsg(const Exemplar &e);
	~SetLedsReqMsg() override;

	int size() const override;
	int InvokeHandler(CommObj *receiver) override;
	MsgQOutStream &stream(MsgQOutStream &os) override;
	PipeOutStream &stream(PipeOutStream &ps) override;
	MsgObj *CreateResponse() const override;
	MsgObj *Create(const void *buffer) override;
	int GetPayload(uint16_t *fields) const override;
	void SetPayload(const uint16_t *fields) override;

	unsigned short GetLeds() const { return leds_; }
	void SetLeds(unsigned short leds) { leds_ = leds; }
	unsigned short GetFlags() const { return flags_; }
	void SetFlags(unsigned short flags) { flags_ = flags; }

private:
	unsigned short leds_ = 0;
	unsigned short flags_ = 0;
};

MsgQOutStream &operator<<(MsgQOutStream &os, const SetLedsReqMsg &msg);
PipeOutStream &operator<<(PipeOutStream &ps, const SetLedsReqMsg &msg);
zol::zollog &operator<<(zol::zollog &log, const SetLedsReqMsg &msg);

#endif
