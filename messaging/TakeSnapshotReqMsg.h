/* TakeSnapshotReqMsg: takes a snapshot into a slot file. */
#ifndef TAKE_SNAPSHOT_REQ_MSG_H
#define TAKE_SNAPSHOT_REQ_MSG_H

#include "CatalogueMsg.h"
#include "TakeSnapshotRespMsg.h"

/* Request id 110 with two fields, slot then scale, answered by TakeSnapshotRespMsg (111). */
class TakeSnapshotReqMsg : public CatalogueMsg<TakeSnapshotReqMsg, 110, 2, TakeSnapshotRespMsg>
{
public:
	/* kPrintsMtype pairs with the true flag the printer passes; kNoFifoImage pairs with the pipe
	   writer that only logs. */
	static constexpr MsgForm kForm = { "TakeSnapshotReqMsg",
					   MsgForm::kRestoresFlags | MsgForm::kNoFifoImage |
						   MsgForm::kPrintsMtype,
					   { "   slot    = ", "   scale   = " } };

	TakeSnapshotReqMsg() : TakeSnapshotReqMsg(0, 0) {}
	/* Both fields default to 0, so a fresh request carries slot 0 and scale 0. */
	TakeSnapshotReqMsg(unsigned long src, unsigned long dst) : CatalogueMsg(src, dst, { 0, 0 })
	{
	}
	explicit TakeSnapshotReqMsg(const Exemplar &e) : CatalogueMsg(e) {}

	unsigned short GetSlot() const { return field(0); }
	void SetSlot(unsigned short slot) { setField(0, slot); }
	unsigned short GetScale() const { return field(1); }
	void SetScale(unsigned short scale) { setField(1, scale); }
};

#endif
