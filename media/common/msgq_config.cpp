/*
 * Sends the capture configuration through the shared exchange, with its own texts and server names
 * and the same heap for each core as the UIA client. Only six words are written: a zero bit rate,
 * then five settings read from the caller's record. The message header comes from the allocation.
 */
#include "msgq_config.h"

#include <cstddef>
#include <cstdio>

#include "msgq.h"

namespace
{

const M3ClientTexts kConfigTexts = {
	"Config MsgQ Client: Invalid Core id - should be 1 or 2",
	"Config MsgQ Client: Failed to create MessageQ\n",
	"Config MsgQ Client: MessageQ_alloc failed\n",
	"Config MsgQ Client is ready to send a video configuration command",
	"Config MsgQ Client: MessageQ_put failed\n",
	"Config MsgQ Client: MessageQ_get had an error\n",
	"Config MsgQ Client: Unexpected value\n",
	"Config MsgQ Client: received CONFIG_MSGQ_CONFIGURE_ACK\n",
	"Config MsgQ Client: MessageQ_close failed\n",
	"Config MsgQ Client: MessageQ_delete failed\n",
	"Config MsgQ Client: done sending requests",
};

} // namespace

void configureConfigMsgQClient(int coreId, ConfigMsgQ *pCfgMsgQ)
{
	// An unknown core prints a message and returns without sending; the caller gets no sign of it.
	if (coreId != 1 && coreId != 2) {
		printf("%s", kConfigTexts.invalidCore);
		fflush(stdout);
		return;
	}
	CString server = coreId == 1 ? "ConfigMsgQServerVideoM3" : "ConfigMsgQServerVpssM3";
	UInt16 heapId = coreId == 1 ? 4 : 5;

	/* The host never gives the bit rate a meaning: it goes out as 0. */
	const M3Word words[] = {
		{ offsetof(ConfigMsgQ, bit_rate), 0 },
		{ offsetof(ConfigMsgQ, frameWidth), pCfgMsgQ->frameWidth },
		{ offsetof(ConfigMsgQ, frameHeight), pCfgMsgQ->frameHeight },
		{ offsetof(ConfigMsgQ, isInterlaced), pCfgMsgQ->isInterlaced },
		{ offsetof(ConfigMsgQ, frameInterval), pCfgMsgQ->frameInterval },
		{ offsetof(ConfigMsgQ, videoDetected), pCfgMsgQ->videoDetected },
	};
	m3ConfigExchange(kConfigTexts, server, heapId, sizeof(ConfigMsgQ), words,
			 sizeof(words) / sizeof(words[0]));
}
