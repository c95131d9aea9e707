/* SetVideoResolutionRespMsg: answer to SetVideoResolutionReqMsg. */
#ifndef SET_VIDEO_RESOLUTION_RESP_MSG_H
#define SET_VIDEO_RESOLUTION_RESP_MSG_H

#include "MsgObj.h"
#include "zollog.h"

class SetVideoResolutionRespMsg : public MsgObj
{
public:
	static constexpr unsigned short kMsgId = 105;

	SetVideoResolutionRespMsg();
	SetVideoResolutionRespMsg(unsigned long src, unsigned long dst, unsigned short status);
	SetVideoResolutionRespMsg(const SetVideoResolutionRespMsg &other) = default;
	SetVideoResolutionRespMsg &operator=(const SetVideoResolutionRespMsg &other) = default;
	explicit SetVideoResolutionRespMsg(const Exemplar &e);
	~SetVideoResolutionRespMsg() override;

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

MsgQOutStream &operator<<(MsgQOutStream &os, const SetVideoResolutionRespMsg &msg);
PipeOutStream &operator<<(PipeOutStream &ps, const SetVideoResolutionRespMsg &msg);
zol::zollog &operator<<(zol::zollog &log, const SetVideoResolutionRespMsg &msg);

#endif
