/* AdminControlRespMsg: answer to AdminControlReqMsg. */
#ifndef ADMIN_CONTROL_RESP_MSG_H
#define ADMIN_CONTROL_RESP_MSG_H

#include "CatalogueMsg.h"

class AdminControlRespMsg : public CatalogueMsg<AdminControlRespMsg, 109, 1>
{
public:
	static constexpr MsgForm kForm = { "AdminControlRespMsg",
					   MsgForm::kPrintsMtype,
					   { "   status  = " } };

	/* The reply object that a synchronous sender reads into starts at 3. */
	AdminControlRespMsg() : CatalogueMsg(0, 0, { 3 }) {}
	AdminControlRespMsg(unsigned long src, unsigned long dst)
	    : CatalogueMsg(src, dst, { 0xFFFF })
	{
	}
	explicit AdminControlRespMsg(const Exemplar &e) : CatalogueMsg(e) {}

	/* Also reports the id and the status on standard error. */
	MsgObj *Create(const void *buffer) override;

	unsigned short GetStatus() const { return field(0); }
	void SetStatus(unsigned short status) { setField(0, status); }
};

#endif
