/* GetVideoResolutionReqMsg: asks for the resolution of the video input. */
#ifndef GET_VIDEO_RESOLUTION_REQ_MSG_H
#define GET_VIDEO_RESOLUTION_REQ_MSG_H

#include "MsgObj.h"
#include "zollog.h"

class GetVideoResolutionReqMsg : public MsgObj
{
public:
	static constexpr unsigned short kMsgId = 102;

	GetVideoResolutionReqMsg();
	GetVideoResolutionReqMsg(unsigned long src, unsigned long dst);
	GetVideoResolutionReqMsg(const GetVideoResolutionReqMsg &other) = default;
	GetVideoResolutionReqMsg &operator=(const GetVideoResolutionReqMsg &other) = default;
	explicit GetVideoResolutionReqMsg(const Exemplar &e);
	~GetVideoResolutionReqMsg() override;

	int size() const override;
	int InvokeHandler(CommObj *receiver) override;
	MsgQOutStream &stream(MsgQOutStream &os) override;
	PipeOutStream &stream(PipeOutStream &ps) override;
	MsgObj *CreateResponse() const override;
	MsgObj *Create(const void *buffer) override;
	int GetPayload(uint16_t *fields) const override;
	void SetPayload(const uint16_t *fields) override;
};

MsgQOutStream &operator<<(MsgQOutStream &os, const GetVideoResolutionReqMsg &msg);
PipeOutStream &operator<<(PipeOutStream &ps, const GetVideoResolutionReqMsg &msg);
zol::zollog &operator<<(zol::zollog &log, const GetVideoResolutionReqMsg &msg);

#endif
