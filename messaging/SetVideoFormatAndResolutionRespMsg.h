/* SetVideoFormatAndResolutionRespMsg: answer to SetVideoFormatAndResolutionReqMsg. */
#ifndef SET_VIDEO_FORMAT_AND_RESOLUTION_RESP_MSG_H
#define SET_VIDEO_FORMAT_AND_RESOLUTION_RESP_MSG_H

#include "MsgObj.h"
#include "zollog.h"

class SetVideoFormatAndResolutionRespMsg : public MsgObj
{
public:
	static constexpr unsigned short kMsgId = 123;

	SetVideoFormatAndResolutionRespMsg();
	SetVideoFormatAndResolutionRespMsg(unsigned long src, unsigned long dst,
					   unsigned short status);
	SetVideoFormatAndResolutionRespMsg(const SetVideoFormatAndResolutionRespMsg &other) =
		default;
	SetVideoFormatAndResolutionRespMsg &
	operator=(const SetVideoFormatAndResolutionRespMsg &other) = default;
	explicit SetVideoFormatAndResolutionRespMsg(const Exemplar &e);
	~SetVideoFormatAndResolutionRespMsg() override;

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

MsgQOutStream &operator<<(MsgQOutStream &os, const SetVideoFormatAndResolutionRespMsg &msg);
PipeOutStream &operator<<(PipeOutStream &ps, const SetVideoFormatAndResolutionRespMsg &msg);
zol::zollog &operator<<(zol::zollog &log, const SetVideoFormatAndResolutionRespMsg &msg);

#endif
