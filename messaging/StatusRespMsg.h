/* The replies whose only payload is a status word. */
#ifndef STATUS_RESP_MSG_H
#define STATUS_RESP_MSG_H

#include "CatalogueMsg.h"

/*
 * Default status 0xFFFF, none set yet.  A reply class takes these
 * constructors over with `using StatusRespMsg::StatusRespMsg;`.
 */
template <class Msg, uint16_t Id>
class StatusRespMsg : public CatalogueMsg<Msg, Id, 1>
{
public:
	StatusRespMsg() : StatusRespMsg(0, 0, 0xFFFF) {}
	StatusRespMsg(unsigned long src, unsigned long dst, unsigned short status)
	    : CatalogueMsg<Msg, Id, 1>(src, dst, { status })
	{
	}
	explicit StatusRespMsg(const Exemplar &e) : CatalogueMsg<Msg, Id, 1>(e) {}

	unsigned short GetStatus() const { return this->field(0); }
	void SetStatus(unsigned short status) { this->setField(0, status); }
};

#endif
