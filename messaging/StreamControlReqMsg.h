/* StreamControlReqMsg: starts or stops the audio, video or both streams. */
#ifndef STREAM_CONTROL_REQ_MSG_H
#define STREAM_CONTROL_REQ_MSG_H

#include "MsgObj.h"
#include "zollog.h"

class StreamControlReqMsg : public MsgObj
{
public:
	static constexpr unsigned short kMsgId = 106;

	StreamControlReqMsg();
	StreamControlReqMsg(unsigned long src, unsigned long dst);
	StreamControlReqMsg(const StreamControlReqMsg &other) = default;
	StreamControlReqMsg &operator=(const StreamControlReqMsg &other) = default;
	explicit StreamControlReqMsg(const Exemplar &e);
	~StreamControlReqMsg() override;

	int size() const override;
	int InvokeHandler(CommObj *receiver) override;
	MsgQOutStream &stream(MsgQOutStream &os) override;
	PipeOutStream &stream(PipeOutStream &ps) override;
	MsgObj *CreateResponse() const override;
	MsgObj *Create(const void *buffer) override;
	int GetPayload(uint16_t *fields) const override;
	void SetPayload(const uint16_t *fields) override;

	unsigned short GetControl() const { return control_; }
	void SetControl(unsigned short control) { control_ = control; }
	unsigned short GetType() const { return type_; }
	void SetType(unsigned short type) { type_ = type; }

private:
	unsigned short control_ = 0;
	unsigned short type_ = 0;
};

MsgQOutStream &operator<<(MsgQOutStream &os, const StreamControlReqMsg &msg);
PipeOutStream &operator<<(PipeOutStream &ps, const StreamControlReqMsg &msg);
zol::zollog &operator<<(zol::zollog &log, const StreamControlReqMsg &msg);

#endif
