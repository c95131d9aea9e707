/* StreamControlRespMsg: answer to StreamControlReqMsg. */
#ifndef STREAM_CONTROL_RESP_MSG_H
#define STREAM_CONTROL_RESP_MSG_H

#include "MsgObj.h"
#include "zollog.h"

class StreamControlRespMsg : public MsgObj
{
public:
	static constexpr unsigned short kMsgId = 107;

	StreamControlRespMsg();
	StreamControlRespMsg(unsigned long src, unsigned long dst, unsigned short status);
	StreamControlRespMsg(const StreamControlRespMsg &other) = default;
	StreamControlRespMsg &operator=(const StreamControlRespMsg &other) = default;
	explicit StreamControlRespMsg(const Exemplar &e);
	~StreamControlRespMsg() override;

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

MsgQOutStream &operator<<(MsgQOutStream &os, const StreamControlRespMsg &msg);
PipeOutStream &operator<<(PipeOutStream &ps, const StreamControlRespMsg &msg);
zol::zollog &operator<<(zol::zollog &log, const StreamControlRespMsg &msg);

#endif
