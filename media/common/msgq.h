/*
 * Logging configuration of the M3 co-processors' firmware, sent to their
 * UIA configuration servers over MessageQ.  Core 1 is the video M3, core 2
 * the VPSS M3.
 */
#ifndef MEDIA_COMMON_MSGQ_H
#define MEDIA_COMMON_MSGQ_H

#include <ti/ipc/MessageQ.h>
#include <xdc/std.h>

struct ConfigureUIA {
	MessageQ_MsgHeader header;
	Int32 enableAnalysisEvents;
	Int32 debugLevel;
	Int32 enableStatusLogger;
};
static_assert(sizeof(ConfigureUIA) == 44, "ConfigureUIA is 44 bytes on the wire");

/* Returns after the server's acknowledgement; any MessageQ failure aborts. */
void configureUiaLoggerClient(int coreId, ConfigureUIA *pCfgUIA);

/* The texts of one client of the request/acknowledgement exchange. */
struct M3ClientTexts {
	const char *invalidCore;
	const char *createFailed;
	const char *allocFailed;
	const char *ready;
	const char *putFailed;
	const char *getFailed;
	const char *unexpected;
	const char *acknowledged;
	const char *closeFailed;
	const char *deleteFailed;
	const char *done;
};

/* One payload word, little-endian, at a byte offset of the message. */
struct M3Word {
	UInt32 offset;
	Int32 value;
};

/*
 * One exchange with the server queue of the given name: request id 85 with
 * the payload words, acknowledgement id 86.  Shared by both clients.
 */
void m3ConfigExchange(const M3ClientTexts &texts, CString server, UInt16 heapId, UInt32 size,
		      const M3Word *words, unsigned int count);

#endif
