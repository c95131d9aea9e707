/* SetVideoModeReqMsg: selects the video input by its input type code. */
#ifndef SET_VIDEO_MODE_REQ_MSG_H
#define SET_VIDEO_MODE_REQ_MSG_H

#include <string>

#include "MsgObj.h"
#include "zollog.h"

class SetVideoModeReqMsg : public MsgObj
{
public:
	static constexpr unsigned short kMsgId = 100;

	SetVideoModeReqMsg();
	SetVideoModeReqMsg(unsigned long src, unsigned long dst);
	SetVideoModeReqMsg(unsigned long src, unsigned long dst, unsigned short mode);
	SetVideoModeReqMsg(const SetVideoModeReqMsg &other) = default;
	SetVideoModeReqMsg &operator=(const SetVideoModeReqMsg &other) = default;
	explicit SetVideoModeReqMsg(const Exemplar &e);
	~SetVideoModeReqMsg() override;

	int size() const override;
	int InvokeHandler(CommObj *receiver) override;
	MsgQOutStream &stream(MsgQOutStream &os) override;
	PipeOutStream &stream(PipeOutStream &ps) override;
	MsgObj *CreateResponse() const override;
	MsgObj *Create(const void *buffer) override;
	int GetPayload(uint16_t *fields) const override;
	void SetPayload(const uint16_t *fields) override;

	/* The input type code of a word: "hdmi", "dvi", "vga", ...; 9 for any other. */
	static unsigned short MapString2Mode(const std::string &word);

	unsigned short GetMode() const { return mode_; }
	void SetMode(unsigned short mode) { mode_ = mode; }

private:
	unsigned short mode_ = 0;
};

MsgQOutStream &operator<<(MsgQOutStream &os, const SetVideoModeReqMsg &msg);
PipeOutStream &operator<<(PipeOutStream &ps, const SetVideoModeReqMsg &msg);
zol::zollog &operator<<(zol::zollog &log, const SetVideoModeReqMsg &msg);

#endif
