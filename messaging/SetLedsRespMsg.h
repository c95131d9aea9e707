/* SetLedsRespMsg: answer to SetLedsReqMsg. */
#ifndef SET_LEDS_RESP_MSG_H
#define SET_LEDS_RESP_MSG_H

#include "MsgObj.h"
#include "zollog.h"

class SetLedsRespMsg : public MsgObj
{
public:
	static constexpr unsigned short kMsgId = 97;

	SetLedsRespMsg();
	SetLedsRespMsg(unsigned long src, unsigned long dst, unsigned short status);
	SetLedsRespMsg(const SetLedsRespMsg &other) = default;
	SetLedsRespMsg &operator=(const SetLedsRespMsg &other) = default;
	explicit SetLedsRespMsg(const Exemplar &e);
	~SetLedsRespMsg() override;

	int size() const override;
	int InvokeHandler(CommObj *receiver) override;
	MsgQOutStream &stream(MsgQOutStream &os) override;
	PipeOutStream &stream(PipeOutStream &ps) override;
	MsgObj *CreateResponse() const override;
	MsgObj *Create(const void *buffer) override;
	int GetPayload(uint16_t *fields) const override;
	void SetPayload(const uint16_t *fields) override;

	unsigned short GetStatus() const { return status_; }
	void SetStatus(unsigned short status) { status_ = status; }

private:
	unsigned short status_ = 0;
};

MsgQOutStream &operator<<(MsgQOutStream &os, const SetLedsRespMsg &msg);
PipeOutStream &operator<<(PipeOutStream &ps, const SetLedsRespMsg &msg);
zol::zollog &operator<<(zol::zollog &log, const SetLedsRespMsg &msg);

#endif
