/* GetVideoResolutionRespMsg: the resolution of the video input. */
#ifndef GET_VIDEO_RESOLUTION_RESP_MSG_H
#define GET_VIDEO_RESOLUTION_RESP_MSG_H

#include "MsgObj.h"
#include "zollog.h"

class GetVideoResolutionRespMsg : public MsgObj
{
public:
	static constexpr unsigned short kMsgId = 103;

	GetVideoResolutionRespMsg();
	GetVideoResolutionRespMsg(unsigned long src, unsigned long dst, unsigned short status);
	GetVideoResolutionRespMsg(const GetVideoResolutionRespMsg &other) = default;
	GetVideoResolutionRespMsg &operator=(const GetVideoResolutionRespMsg &other) = default;
	explicit GetVideoResolutionRespMsg(const Exemplar &e);
	~GetVideoResolutionRespMsg() override;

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
	unsigned short GetHorizontal() const { return horizontal_; }
	void SetHorizontal(unsigned short horizontal) { horizontal_ = horizontal; }
	unsigned short GetVertical() const { return vertical_; }
	void SetVertical(unsigned short vertical) { vertical_ = vertical; }
	unsigned short GetQualifier() const { return qualifier_; }
	void SetQualifier(unsigned short qualifier) { qualifier_ = qualifier; }
	unsigned short GetHertz() const { return hertz_; }
	void SetHertz(unsigned short hertz) { hertz_ = hertz; }
	unsigned short GetSdpStd() const { return sdp_std_; }
	void SetSdpStd(unsigned short sdp_std) { sdp_std_ = sdp_std; }

private:
	unsigned short status_ = 0;
	unsigned short horizontal_ = 0;
	unsigned short vertical_ = 0;
	unsigned short qualifier_ = 0;
	unsigned short hertz_ = 0;
	unsigned short sdp_std_ = 0;
};

MsgQOutStream &operator<<(MsgQOutStream &os, const GetVideoResolutionRespMsg &msg);
PipeOutStream &operator<<(PipeOutStream &ps, const GetVideoResolutionRespMsg &msg);
zol::zollog &operator<<(zol::zollog &log, const GetVideoResolutionRespMsg &msg);

#endif
