/* SaveVideoResolutionReqMsg: stores the saved video resolution. */
#ifndef SAVE_VIDEO_RESOLUTION_REQ_MSG_H
#define SAVE_VIDEO_RESOLUTION_REQ_MSG_H

#include "MsgObj.h"
#include "zollog.h"

class SaveVideoResolutionReqMsg : public MsgObj
{
public:
	static constexpr unsigned short kMsgId = 116;

	SaveVideoResolutionReqMsg();
	SaveVideoResolutionReqMsg(unsigned long src, unsigned long dst);
	SaveVideoResolutionReqMsg(const SaveVideoResolutionReqMsg &other) = default;
	SaveVideoResolutionReqMsg &operator=(const SaveVideoResolutionReqMsg &other) = default;
	explicit SaveVideoResolutionReqMsg(const Exemplar &e);
	~SaveVideoResolutionReqMsg() override;

	int size() const override;
	int InvokeHandler(CommObj *receiver) override;
	MsgQOutStream &stream(MsgQOutStream &os) override;
	PipeOutStream &stream(PipeOutStream &ps) override;
	MsgObj *CreateResponse() const override;
	MsgObj *Create(const void *buffer) override;
	int GetPayload(uint16_t *fields) const override;
	void SetPayload(const uint16_t *fields) override;

	unsigned short GetHorizontal() const { return horizontal_; }
	void SetHorizontal(unsigned short horizontal) { horizontal_ = horizontal; }
	unsigned short GetVertical() const { return vertical_; }
	void SetVertical(unsigned short vertical) { vertical_ = vertical; }
	unsigned short GetQualifier() const { return qualifier_; }
	void SetQualifier(unsigned short qualifier) { qualifier_ = qualifier; }
	unsigned short GetHertz() const { return hertz_; }
	void SetHertz(unsigned short hertz) { hertz_ = hertz; }

private:
	unsigned short horizontal_ = 0;
	unsigned short vertical_ = 0;
	unsigned short qualifier_ = 0;
	unsigned short hertz_ = 0;
};

MsgQOutStream &operator<<(MsgQOutStream &os, const SaveVideoResolutionReqMsg &msg);
PipeOutStream &operator<<(PipeOutStream &ps, const SaveVideoResolutionReqMsg &msg);
zol::zollog &operator<<(zol::zollog &log, const SaveVideoResolutionReqMsg &msg);

#endif
