/* How a handler answers a request. */
#ifndef TASK_REPLY_H
#define TASK_REPLY_H

class MsgObj;

/* Gives `reply` the request's synchronous and remote flags. */
void copyExchangeFlags(MsgObj &reply, const MsgObj &request);

/*
 * Gives `reply` (made with new, the handler's task as source and the
 * request's source as destination) the request's flags and sends it; the
 * reply is consumed.  A null reply (out of memory) sends nothing.
 */
void sendReply(MsgObj *reply, const MsgObj &request);

#endif
