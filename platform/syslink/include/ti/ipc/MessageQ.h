/*
 * Inter-processor message queues: named queues on the host and on the
 * co-processors, messages allocated from numbered heaps, each starting with
 * a 32-byte header.  In this host stand-in every queue lives in the
 * process; the co-processors' configuration servers run as threads of it.
 */
#ifndef ti_ipc_MessageQ_h
#define ti_ipc_MessageQ_h

#include <xdc/std.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MessageQ_S_SUCCESS 0
#define MessageQ_E_FAIL (-1)
#define MessageQ_E_INVALIDARG (-2)
#define MessageQ_E_MEMORY (-3)
#define MessageQ_E_ALREADYEXISTS (-4)
#define MessageQ_E_NOTFOUND (-5)
#define MessageQ_E_TIMEOUT (-6)
#define MessageQ_E_INVALIDSTATE (-7)
#define MessageQ_E_INVALIDMSG (-8)
#define MessageQ_E_INVALIDHEAPID (-9)
#define MessageQ_E_UNBLOCKED (-10)

/* Time-out of MessageQ_get in microseconds; these two are special. */
#define MessageQ_FOREVER (~(0u))
#define MessageQ_NOWAIT 0u

#define MessageQ_INVALIDMSGID 0xFFFF
#define MessageQ_INVALIDMESSAGEQ 0xFFFF

/* Queue id: processor id in the upper 16 bits, queue index in the lower. */
typedef UInt32 MessageQ_QueueId;
typedef UInt16 MessageQ_QueueIndex;

typedef struct MessageQ_MsgHeader {
	Bits32 reserved0;
	Bits32 reserved1;
	Bits32 msgSize;
	Bits16 flags;
	Bits16 msgId;
	Bits16 dstId;
	Bits16 dstProc;
	Bits16 replyId;
	Bits16 replyProc;
	Bits16 srcProc;
	Bits16 heapId;
	Bits16 seqNum;
	Bits16 reserved;
} MessageQ_MsgHeader;

typedef MessageQ_MsgHeader *MessageQ_Msg;

typedef struct MessageQ_Object *MessageQ_Handle;

typedef struct MessageQ_Params {
	Ptr synchronizer;
} MessageQ_Params;

#define MessageQ_getMsgId(msg) (((MessageQ_Msg)(msg))->msgId)
#define MessageQ_setMsgId(msg, id) (((MessageQ_Msg)(msg))->msgId = (Bits16)(id))
#define MessageQ_getMsgSize(msg) (((MessageQ_Msg)(msg))->msgSize)
#define MessageQ_getReplyQueue(msg)                                                                \
	((MessageQ_QueueId)((((MessageQ_Msg)(msg))->replyProc << 16u) |                            \
			    ((MessageQ_Msg)(msg))->replyId))

Void MessageQ_Params_init(MessageQ_Params *params);

/* A null name creates an anonymous queue; null params take the defaults. */
MessageQ_Handle MessageQ_create(CString name, const MessageQ_Params *params);
Int MessageQ_delete(MessageQ_Handle *handlePtr);

Int MessageQ_open(CString name, MessageQ_QueueId *queueId);
Int MessageQ_close(MessageQ_QueueId *queueId);

MessageQ_Msg MessageQ_alloc(UInt16 heapId, UInt32 size);
Int MessageQ_free(MessageQ_Msg msg);

Int MessageQ_put(MessageQ_QueueId queueId, MessageQ_Msg msg);
Int MessageQ_get(MessageQ_Handle handle, MessageQ_Msg *msg, UInt timeout);

MessageQ_QueueId MessageQ_getQueueId(MessageQ_Handle handle);
Void MessageQ_setReplyQueue(MessageQ_Handle handle, MessageQ_Msg msg);

#ifdef __cplusplus
}
#endif

#endif
