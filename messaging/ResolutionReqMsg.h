/* The requests whose payload is a resolution: to set and to save. */
#ifndef RESOLUTION_REQ_MSG_H
#define RESOLUTION_REQ_MSG_H

#include "CatalogueMsg.h"
#include "ResolutionFields.h"

/*
 * Progressive unless told otherwise.  A request class takes these
 * constructors over with `using ResolutionReqMsg::ResolutionReqMsg;`.
 */
template <class Msg, uint16_t Id, class Reply = NoReply>
class ResolutionReqMsg : public ResolutionFields<CatalogueMsg<Msg, Id, 4, Reply>, 0>
{
	using Fields = ResolutionFields<CatalogueMsg<Msg, Id, 4, Reply>, 0>;

public:
	ResolutionReqMsg() : ResolutionReqMsg(0, 0) {}
	ResolutionReqMsg(unsigned long src, unsigned long dst) : Fields(src, dst, { 0, 0, 1, 0 }) {}
	explicit ResolutionReqMsg(const Exemplar &e) : Fields(e) {}
};

#endif
