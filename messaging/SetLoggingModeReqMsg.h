/* SetLoggingModeReqMsg: switches the stream log of the controller on or off. */
#ifndef SET_LOGGING_MODE_REQ_MSG_H
#define SET_LOGGING_MODE_REQ_MSG_H

#include "MsgObj.h"
#include "zollog.h"

class SetLoggingModeReqMsg : public MsgObj
{
public:
	static constexpr unsigned short kMsgId = 112;

	SetLoggingModeReqMsg();
	SetLoggingModeReqMsg(unsigned long src, unsigned long dst);
	SetLoggingModeReqMsg(const SetLoggingModeReqMsg &other) = default;
	SetLoggingModeReqMsg &operator=(const SetLoggingModeReqMsg &other) = default;
	explicit SetLoggingModeReqMsg(const Exemplar &e);
	~SetLoggingModeReqMsg() override;

	int size() const override;
	int InvokeHandler(CommObj *receiver) override;
	MsgQOutStream &stream(MsgQOutStream &os) override;
	PipeOutStream &stream(PipeOutStream &ps) override;
	MsgObj *CreateResponse() const override;
	MsgObj *Create(const void *buffer) override;
	int GetPayload(uint16_t *fields) const override;
	void SetPayload(const uint16_t *fields) override;

	unsigned short GetOnOff() const { return onoff_; }
	void SetOnOff(unsigned short onoff) { onoff_ = onoff; }
	unsigned short GetComponent() const { return component_; }
	void SetComponent(unsigned short component) { component_ = component; }

private:
	unsigned short onoff_ = 0;
	unsigned short component_ = 0;
};

MsgQOutStream &operator<<(MsgQOutStream &os, const SetLoggingModeReqMsg &msg);
PipeOutStream &operator<<(PipeOutStream &ps, const SetLoggingModeReqMsg &msg);
zol::zollog &operator<<(zol::zollog &log, const SetLoggingModeReqMsg &msg);

#endif
