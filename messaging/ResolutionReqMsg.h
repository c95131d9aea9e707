/* The requests whose payload is a resolution: to set and to save. */
#ifndef RESOLUTION_REQ_MSG_H
#define RESOLUTION_REQ_MSG_H

#include "CatalogueMsg.h"

/*
 * Progressive unless told otherwise.  A request class takes these
 * constructors over with `using ResolutionReqMsg::ResolutionReqMsg;`.
 */
template <class Msg, uint16_t Id, class Reply = NoReply>
class ResolutionReqMsg : public CatalogueMsg<Msg, Id, 4, Reply>
{
public:
	ResolutionReqMsg() : ResolutionReqMsg(0, 0) {}
	ResolutionReqMsg(unsigned long src, unsigned long dst)
	    : CatalogueMsg<Msg, Id, 4, Reply>(src, dst, { 0, 0, 1, 0 })
	{
	}
	explicit ResolutionReqMsg(const Exemplar &e) : CatalogueMsg<Msg, Id, 4, Reply>(e) {}

	unsigned short GetHorizontal() const { return this->field(0); }
	void SetHorizontal(unsigned short horizontal) { this->setField(0, horizontal); }
	unsigned short GetVertical() const { return this->field(1); }
	void SetVertical(unsigned short vertical) { this->setField(1, vertical); }
	unsigned short GetQualifier() const { return this->field(2); }
	void SetQualifier(unsigned short qualifier) { this->setField(2, qualifier); }
	unsigned short GetHertz() const { return this->field(3); }
	void SetHertz(unsigned short hertz) { this->setField(3, hertz); }
};

#endif
