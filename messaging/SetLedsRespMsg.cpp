/*
 * An arriving LED answer is only logged, and only for a non-null receiver; it is never dispatched,
 * and 0 is returned either way.
 */
#include "SetLedsRespMsg.h"

int SetLedsRespMsg::InvokeHandler(CommObj *receiver)
{
	if (receiver)
		zol::log << "SetLedsRespMsg::InvokeHandler() - TBD" << zol::endl;
	return 0;
}
