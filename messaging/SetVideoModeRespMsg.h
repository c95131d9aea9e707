/* SetVideoModeRespMsg: answer to SetVideoModeReqMsg. */
#ifndef SET_VIDEO_MODE_RESP_MSG_H
#define SET_VIDEO_MODE_RESP_MSG_H

#include "MsgObj.h"
#include "zollog.h"

class SetVideoModeRespMsg : public MsgObj
{
public:
	static constexpr unsigned short kMsgId = 101;

	SetVideoModeRespMsg();
	SetVideoModeRespMsg(unsigned long src, unsigned long dst, unsigned short status);
	SetVideoModeRespMsg(const SetVideoModeRespMsg &other) = default;
	SetVideoModeRespMsg &operator=(const SetVideoModeRespMsg &other) = default;
	explicit SetVideoModeRespMsg(const Exemplar &e);
	~SetVideoModeRespMsg() override;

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

MsgQOutStream &operator<<(MsgQOutStream &os, const SetVideoModeRespMsg &msg);
PipeOutStream &operator<<(PipeOutStream &ps, const SetVideoModeRespMsg &msg);
zol::zollog &operator<<(zol::zollog &log, const SetVideoModeRespMsg &msg);

#endif
