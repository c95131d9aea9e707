/* TakeSnapshotRespMsg: answer to TakeSnapshotReqMsg. */
#ifndef TAKE_SNAPSHOT_RESP_MSG_H
#define TAKE_SNAPSHOT_RESP_MSG_H

#include "CatalogueMsg.h"

/* Reply id 111 with one status field, built on CatalogueMsg directly and overriding Create. */
class TakeSnapshotRespMsg : public CatalogueMsg<TakeSnapshotRespMsg, 111, 1>
{
public:
	/* kPrintsMtype gives its printed record an mtype line; without kRestoresFlags, Create does not
	   carry the sync flag back. */
	static constexpr MsgForm kForm = { "TakeSnapshotRespMsg",
					   MsgForm::kPrintsMtype,
					   { "   status  = " } };

	TakeSnapshotRespMsg() : TakeSnapshotRespMsg(0, 0) {}
	/* Status defaults to 0xFFFF. */
	TakeSnapshotRespMsg(unsigned long src, unsigned long dst)
	    : CatalogueMsg(src, dst, { 0xFFFF })
	{
	}
	explicit TakeSnapshotRespMsg(const Exemplar &e) : CatalogueMsg(e) {}

	/* Also reports the id of every buffer on standard error. */
	MsgObj *Create(const void *buffer) override;

	unsigned short GetStatus() const { return field(0); }
	void SetStatus(unsigned short status) { setField(0, status); }
};

#endif
