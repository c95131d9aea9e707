/* SetAudioSourceRespMsg: answer to SetAudioSourceReqMsg. */
#ifndef SET_AUDIO_SOURCE_RESP_MSG_H
#define SET_AUDIO_SOURCE_RESP_MSG_H

#include "MsgObj.h"
#include "zollog.h"

class SetAudioSourceRespMsg : public MsgObj
{
public:
	static constexpr unsigned short kMsgId = 121;

	SetAudioSourceRespMsg();
	SetAudioSourceRespMsg(unsigned long src, unsigned long dst, unsigned short status);
	SetAudioSourceRespMsg(const SetAudioSourceRespMsg &other) = default;
	SetAudioSourceRespMsg &operator=(const SetAudioSourceRespMsg &other) = default;
	explicit SetAudioSourceRespMsg(const Exemplar &e);
	~SetAudioSourceRespMsg() override;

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

MsgQOutStream &operator<<(MsgQOutStream &os, const SetAudioSourceRespMsg &msg);
PipeOutStream &operator<<(PipeOutStream &ps, const SetAudioSourceRespMsg &msg);
zol::zollog &operator<<(zol::zollog &log, const SetAudioSourceRespMsg &msg);

#endif
