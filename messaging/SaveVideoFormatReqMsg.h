/* SaveVideoFormatReqMsg: stores the saved video input. */
#ifndef SAVE_VIDEO_FORMAT_REQ_MSG_H
#define SAVE_VIDEO_FORMAT_REQ_MSG_H

#include "MsgObj.h"
#include "zollog.h"

class SaveVideoFormatReqMsg : public MsgObj
{
public:
	static constexpr unsigned short kMsgId = 114;

	SaveVideoFormatReqMsg();
	SaveVideoFormatReqMsg(unsigned long src, unsigned long dst);
	SaveVideoFormatReqMsg(const SaveVideoFormatReqMsg &other) = default;
	SaveVideoFormatReqMsg &operator=(const SaveVideoFormatReqMsg &other) = default;
	explicit SaveVideoFormatReqMsg(const Exemplar &e);
	~SaveVideoFormatReqMsg() override;

	int size() const override;
	int InvokeHandler(CommObj *receiver) override;
	MsgQOutStream &stream(MsgQOutStream &os) override;
	PipeOutStream &stream(PipeOutStream &ps) override;
	MsgObj *CreateResponse() const override;
	MsgObj *Create(const void *buffer) override;
	int GetPayload(uint16_t *fields) const override;
	void SetPayload(const uint16_t *fields) override;

	unsigned short GetFormat() const { return format_; }
	void SetFormat(unsigned short format) { format_ = format; }

private:
	unsigned short format_ = 0;
};

MsgQOutStream &operator<<(MsgQOutStream &os, const SaveVideoFormatReqMsg &msg);
PipeOutStream &operator<<(PipeOutStream &ps, const SaveVideoFormatReqMsg &msg);
zol::zollog &operator<<(zol::zollog &log, const SaveVideoFormatReqMsg &msg);

#endif
