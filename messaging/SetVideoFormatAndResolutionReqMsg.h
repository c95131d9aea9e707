/* SetVideoFormatAndResolutionReqMsg: selects the video input and its resolution. */
#ifndef SET_VIDEO_FORMAT_AND_RESOLUTION_REQ_MSG_H
#define SET_VIDEO_FORMAT_AND_RESOLUTION_REQ_MSG_H

#include <string>

#include "MsgObj.h"
#include "zollog.h"

class SetVideoFormatAndResolutionReqMsg : public MsgObj
{
public:
	static constexpr unsigned short kMsgId = 122;

	SetVideoFormatAndResolutionReqMsg();
	SetVideoFormatAndResolutionReqMsg(unsigned long src, unsigned long dst);
	SetVideoFormatAndResolutionReqMsg(const SetVideoFormatAndResolutionReqMsg &other) = default;
	SetVideoFormatAndResolutionReqMsg &
	operator=(const SetVideoFormatAndResolutionReqMsg &other) = default;
	explicit SetVideoFormatAndResolutionReqMsg(const Exemplar &e);
	~SetVideoFormatAndResolutionReqMsg() override;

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

	unsigned short GetFormat() const { return format_; }
	void SetFormat(unsigned short format) { format_ = format; }
	unsigned short GetHorizontal() const { return horizontal_; }
	void SetHorizontal(unsigned short horizontal) { horizontal_ = horizontal; }
	unsigned short GetVertical() const { return vertical_; }
	void SetVertical(unsigned short vertical) { vertical_ = vertical; }
	unsigned short GetQualifier() const { return qualifier_; }
	void SetQualifier(unsigned short qualifier) { qualifier_ = qualifier; }
	unsigned short GetHertz() const { return hertz_; }
	void SetHertz(unsigned short hertz) { hertz_ = hertz; }

private:
	unsigned short format_ = 0;
	unsigned short horizontal_ = 0;
	unsigned short vertical_ = 0;
	unsigned short qualifier_ = 0;
	unsigned short hertz_ = 0;
};

MsgQOutStream &operator<<(MsgQOutStream &os, const SetVideoFormatAndResolutionReqMsg &msg);
PipeOutStream &operator<<(PipeOutStream &ps, const SetVideoFormatAndResolutionReqMsg &msg);
zol::zollog &operator<<(zol::zollog &log, const SetVideoFormatAndResolutionReqMsg &msg);

#endif
