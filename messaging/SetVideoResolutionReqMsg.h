/* SetVideoResolutionReqMsg: sets the capture resolution. */
#ifndef SET_VIDEO_RESOLUTION_REQ_MSG_H
#define SET_VIDEO_RESOLUTION_REQ_MSG_H

#include "MsgObj.h"
#include "zollog.h"

class SetVideoResolutionReqMsg : public MsgObj
{
public:
	static constexpr unsigned short kMsgId = 104;

	SetVideoResolutionReqMsg();
	SetVideoResolutionReqMsg(unsigned long src, unsigned long dst);
	SetVideoResolutionReqMsg(const SetVideoResolutionReqMsg &other) = default;
	SetVideoResolutionReqMsg &operator=(const SetVideoResolutionReqMsg &other) = default;
	explicit SetVideoResolutionReqMsg(const Exemplar &e);
	~SetVideoResolutionReqMsg() override;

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

MsgQOutStream &operator<<(MsgQOutStream &os, const SetVideoResolutionReqMsg &msg);
PipeOutStream &operator<<(PipeOutStream &ps, const SetVideoResolutionReqMsg &msg);
zol::zollog &operator<<(zol::zollog &log, const SetVideoResolutionReqMsg &msg);

#endif
