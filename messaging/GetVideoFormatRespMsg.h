/* GetVideoFormatRespMsg: the input type of the video input. */
#ifndef GET_VIDEO_FORMAT_RESP_MSG_H
#define GET_VIDEO_FORMAT_RESP_MSG_H

#include "MsgObj.h"
#include "zollog.h"

class GetVideoFormatRespMsg : public MsgObj
{
public:
	static constexpr unsigned short kMsgId = 119;

	GetVideoFormatRespMsg();
	GetVideoFormatRespMsg(unsigned long src, unsigned long dst, unsigned short status);
	GetVideoFormatRespMsg(const GetVideoFormatRespMsg &other) = default;
	GetVideoFormatRespMsg &operator=(const GetVideoFormatRespMsg &other) = default;
	explicit GetVideoFormatRespMsg(const Exemplar &e);
	~GetVideoFormatRespMsg() override;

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
	unsigned short GetFormat() const { return format_; }
	void SetFormat(unsigned short format) { format_ = format; }

private:
	unsigned short status_ = 0;
	unsigned short format_ = 0;
};

MsgQOutStream &operator<<(MsgQOutStream &os, const GetVideoFormatRespMsg &msg);
PipeOutStream &operator<<(PipeOutStream &ps, const GetVideoFormatRespMsg &msg);
zol::zollog &operator<<(zol::zollog &log, const GetVideoFormatRespMsg &msg);

#endif
