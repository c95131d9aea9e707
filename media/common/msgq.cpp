/*
 * Runs one request and acknowledgement exchange with an M3 server over MessageQ. It creates a
 * private reply queue, opens the named server queue and builds one message from words at given
 * offsets. It then waits for the reply and deletes both queues. Every failure aborts through
 * System_abort with the client's own text. The UIA client picks the server name and heap by core
 * and passes its three settings as words.
 */
#include "msgq.h"

#include <cstddef>
#include <cstdio>
#include <xdc/runtime/System.h>

namespace
{

constexpr UInt16 kRequestId = 85;
constexpr UInt16 kAckId = 86;

const M3ClientTexts kUiaTexts = {
	"Invalid Core id - should be 1 or 2",
	"Failed to create MessageQ\n",
	"MessageQ_alloc failed\n",
	"UIAClient is ready to send a UIA configuration command",
	"MessageQ_put failed\n",
	"MessageQ_get had an error\n",
	"Unexpected value\n",
	"UIAClient received UIA_CONFIGURE_ACK\n",
	"MessageQ_close failed\n",
	"MessageQ_delete failed\n",
	"UIAClient is done sending requests",
};

// Writes the bytes low first, whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void putLe32(UInt8 *at, Int32 value)
{
	UInt32 v = static_cast<UInt32>(value);
	at[0] = static_cast<UInt8>(v);
	at[1] = static_cast<UInt8>(v >> 8);
	at[2] = static_cast<UInt8>(v >> 16);
	at[3] = static_cast<UInt8>(v >> 24);
}

} // namespace

void m3ConfigExchange(const M3ClientTexts &texts, CString server, UInt16 heapId, UInt32 size,
		      const M3Word *words, unsigned int count)
{
	MessageQ_Handle replyQueue = MessageQ_create(nullptr, nullptr);
	if (!replyQueue)
		System_abort(texts.createFailed);

	/* The firmware's server may not have started yet. */
	MessageQ_QueueId serverQueue;
	// Retries at once and without limit, so a server that never starts blocks the caller here.
	while (MessageQ_open(server, &serverQueue) != MessageQ_S_SUCCESS)
		;

	MessageQ_Msg msg = MessageQ_alloc(heapId, size);
	if (!msg)
		System_abort(texts.allocFailed);
	MessageQ_setReplyQueue(replyQueue, msg);
	printf("%s\n", texts.ready);
	fflush(stdout);

	MessageQ_setMsgId(msg, kRequestId);
	UInt8 *bytes = reinterpret_cast<UInt8 *>(msg);
	// A word whose four bytes would pass the end of the message is skipped: with size 44, offset
	// 40 fits and offset 41 does not.
	for (unsigned int i = 0; i < count; i++)
		if (words[i].offset + 4 <= size)
			putLe32(bytes + words[i].offset, words[i].value);

	if (MessageQ_put(serverQueue, msg) != MessageQ_S_SUCCESS) {
		MessageQ_free(msg);
		System_abort(texts.putFailed);
	}

	MessageQ_Msg ack = nullptr;
	// Waits with no time-out; a reply with any other id aborts.
	if (MessageQ_get(replyQueue, &ack, MessageQ_FOREVER) != MessageQ_S_SUCCESS || !ack)
		System_abort(texts.getFailed);
	if (MessageQ_getMsgId(ack) != kAckId)
		System_abort(texts.unexpected);
	System_printf("%s", texts.acknowledged);
	MessageQ_free(ack);

	if (MessageQ_close(&serverQueue) != MessageQ_S_SUCCESS)
		System_abort(texts.closeFailed);
	if (MessageQ_delete(&replyQueue) != MessageQ_S_SUCCESS)
		System_abort(texts.deleteFailed);

	printf("%s\n", texts.done);
	fflush(stdout);
}

void configureUiaLoggerClient(int coreId, ConfigureUIA *pCfgUIA)
{
	if (coreId != 1 && coreId != 2) {
		printf("%s", kUiaTexts.invalidCore);
		fflush(stdout);
		return;
	}
	CString server =
		coreId == 1 ? "UIAConfigurationServerVideoM3" : "UIAConfigurationServerVpssM3";
	UInt16 heapId = coreId == 1 ? 4 : 5;

	const M3Word words[] = {
		{ offsetof(ConfigureUIA, enableStatusLogger), pCfgUIA->enableStatusLogger },
		{ offsetof(ConfigureUIA, debugLevel), pCfgUIA->debugLevel },
		{ offsetof(ConfigureUIA, enableAnalysisEvents), pCfgUIA->enableAnalysisEvents },
	};
	m3ConfigExchange(kUiaTexts, server, heapId, sizeof(ConfigureUIA), words,
			 sizeof(words) / sizeof(words[0]));
}
