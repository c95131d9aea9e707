/* GetVideoFormatReqMsg: asks for the input type of the video input. */
#ifndef GET_VIDEO_FORMAT_REQ_MSG_H
#define GET_VIDEO_FORMAT_REQ_MSG_H

#include "MsgObj.h"
#include "zollog.h"

class GetVideoFormatReqMsg : public MsgObj
{
public:
	static constexpr unsigned short kMsgId = 118;

	GetVideoFormatReqMsg();
	GetVideoFormatReqMsg(unsigned long src, unsigned long dst);
	GetVideoFormatReqMsg(const GetVideoFormatReqMsg &other) = default;
	GetVideoFormatReqMsg &operator=(const GetVideoFormatReqMsg &other) = default;
	explicit GetVideoFormatReqMsg(const Exemplar &e);
	~GetVideoFormatReqMsg() override;

	int size() const override;
	int InvokeHandler(CommObj *receiver) override;
	MsgQOutStream &stream(MsgQOutStream &os) override;
	PipeOutStream &stream(PipeOutStream &ps) override;
	MsgObj *CreateResponse() const override;
	MsgObj *Create(const void *buffer) override;
	int GetPayload(uint16_t *fields) const override;
	void SetPayload(const uint16_t *fields) override;
};

MsgQOutStream &operator<<(MsgQOutStream &os, const GetVideoFormatReqMsg &msg);
PipeOutStream &operator<<(PipeOutStream &ps, const GetVideoFormatReqMsg &msg);
zol::zollog &operator<<(zol::zollog &log, const GetVideoFormatReqMsg &msg);

#endif
