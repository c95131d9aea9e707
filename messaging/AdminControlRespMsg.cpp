/*
 * Reads an AdminControlRespMsg through the common catalogue reader, reporting the buffer's message
 * id first and, once decoding succeeds, the decoded status on standard error.
 */
#include "AdminControlRespMsg.h"

#include <stdio.h>

MsgObj *AdminControlRespMsg::Create(const void *buffer)
{
	fprintf(stderr, "AdminControlReqMsg::Create(): msgtype=%u\n", msgwire::queueMsgId(buffer));
	fflush(stderr);

	MsgObj *msg = CatalogueMsg::Create(buffer);
	if (msg) {
		fprintf(stderr, "TIB_ADMIN_CNTRL_RESP_MSG_ID:status = %u\n",
			static_cast<AdminControlRespMsg *>(msg)->GetStatus());
		fflush(stderr);
	}
	return msg;
}
