/* TakeSnapshotRespMsg: answer to TakeSnapshotReqMsg. */
#ifndef TAKE_SNAPSHOT_RESP_MSG_H
#define TAKE_SNAPSHOT_RESP_MSG_H

#include "MsgObj.h"
#include "zollog.h"

class TakeSnapshotRespMsg : public MsgObj
{
public:
	static constexpr unsigned short kMsgId = 111;

	TakeSnapshotRespMsg();
	TakeSnapshotRespMsg(unsigned long src, unsigned long dst);
	TakeSnapshotRespMsg(const TakeSnapshotRespMsg &other) = default;
	TakeSnapshotRespMsg &operator=(const TakeSnapshotRespMsg &other) = default;
	explicit TakeSnapshotRespMsg(const Exemplar &e);
	~TakeSnapshotRespMsg() override;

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

MsgQOutStream &operator<<(MsgQOutStream &os, const TakeSnapshotRespMsg &msg);
PipeOutStream &operator<<(PipeOutStream &ps, const TakeSnapshotRespMsg &msg);
zol::zollog &operator<<(zol::zollog &log, const TakeSnapshotRespMsg &msg);

#endif
