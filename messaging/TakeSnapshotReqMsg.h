/* TakeSnapshotReqMsg: takes a snapshot into a slot file. */
#ifndef TAKE_SNAPSHOT_REQ_MSG_H
#define TAKE_SNAPSHOT_REQ_MSG_H

#include "MsgObj.h"
#include "zollog.h"

class TakeSnapshotReqMsg : public MsgObj
{
public:
	static constexpr unsigned short kMsgId = 110;

	TakeSnapshotReqMsg();
	TakeSnapshotReqMsg(unsigned long src, unsigned long dst);
	TakeSnapshotReqMsg(const TakeSnapshotReqMsg &other) = default;
	TakeSnapshotReqMsg &operator=(const TakeSnapshotReqMsg &other) = default;
	explicit TakeSnapshotReqMsg(const Exemplar &e);
	~TakeSnapshotReqMsg() override;

	int size() const override;
	int InvokeHandler(CommObj *receiver) override;
	MsgQOutStream &stream(MsgQOutStream &os) override;
	PipeOutStream &stream(PipeOutStream &ps) override;
	MsgObj *CreateResponse() const override;
	MsgObj *Create(const void *buffer) override;
	int GetPayload(uint16_t *fields) const override;
	void SetPayload(const uint16_t *fields) override;

	unsigned short GetSlot() const { return slot_; }
	void SetSlot(unsigned short slot) { slot_ = slot; }
	unsigned short GetScale() const { return scale_; }
	void SetScale(unsigned short scale) { scale_ = scale; }

private:
	unsigned short slot_ = 0;
	unsigned short scale_ = 0;
};

MsgQOutStream &operator<<(MsgQOutStream &os, const TakeSnapshotReqMsg &msg);
PipeOutStream &operator<<(PipeOutStream &ps, const TakeSnapshotReqMsg &msg);
zol::zollog &operator<<(zol::zollog &log, const TakeSnapshotReqMsg &msg);

#endif
