/* SetAudioSourceReqMsg: selects the audio source by its code. */
#ifndef SET_AUDIO_SOURCE_REQ_MSG_H
#define SET_AUDIO_SOURCE_REQ_MSG_H

#include <string>

#include "MsgObj.h"
#include "zollog.h"

class SetAudioSourceReqMsg : public MsgObj
{
public:
	static constexpr unsigned short kMsgId = 120;

	SetAudioSourceReqMsg();
	SetAudioSourceReqMsg(unsigned long src, unsigned long dst);
	SetAudioSourceReqMsg(unsigned long src, unsigned long dst, unsigned short audiosrc);
	SetAudioSourceReqMsg(const SetAudioSourceReqMsg &other) = default;
	SetAudioSourceReqMsg &operator=(const SetAudioSourceReqMsg &other) = default;
	explicit SetAudioSourceReqMsg(const Exemplar &e);
	~SetAudioSourceReqMsg() override;

	int size() const override;
	int InvokeHandler(CommObj *receiver) override;
	MsgQOutStream &stream(MsgQOutStream &os) override;
	PipeOutStream &stream(PipeOutStream &ps) override;
	MsgObj *CreateResponse() const override;
	MsgObj *Create(const void *buffer) override;
	int GetPayload(uint16_t *fields) const override;
	void SetPayload(const uint16_t *fields) override;

	/* The audio source code of a word: 2 for "analog", else 1. */
	static unsigned short MapString2AudioSource(const std::string &word);

	unsigned short GetAudioSource() const { return audiosrc_; }
	void SetAudioSource(unsigned short audiosrc) { audiosrc_ = audiosrc; }

private:
	unsigned short audiosrc_ = 0;
};

MsgQOutStream &operator<<(MsgQOutStream &os, const SetAudioSourceReqMsg &msg);
PipeOutStream &operator<<(PipeOutStream &ps, const SetAudioSourceReqMsg &msg);
zol::zollog &operator<<(zol::zollog &log, const SetAudioSourceReqMsg &msg);

#endif
