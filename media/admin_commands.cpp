/*
 * Serves the control codes both daemons share: each case prints its received line (the snapshot
 * prints none) and sets the shared atomics, and a new configuration has words 1 to 5 decoded into
 * a ConfigMsgQ for the message-queue client. Unhandled codes return false so the daemon can take
 * them.
 */
#include "admin_commands.h"

#include <cstdio>

#include "msgq_config.h"

namespace
{

void applyNewConfig(const unsigned char (&packet)[ADMIN_PACKET_SIZE])
{
	puts("+++ got ZOLCMD_APPLYNEWCFG +++");
	gAdminCmd = ZOLCMD_APPLYNEWCFG;
	// Zeroed, so bit_rate goes out as 0; e.g. the datagram {30,1280,720,33333,1,1} sends 1280x720,
	// interval 33333, interlaced, video detected.
	ConfigMsgQ cfg = {};
	/* The datagram carries the interval before the interlace flag. */
	cfg.frameWidth = AdminPacketWord(packet, 1);
	cfg.frameHeight = AdminPacketWord(packet, 2);
	cfg.frameInterval = AdminPacketWord(packet, 3);
	cfg.isInterlaced = AdminPacketWord(packet, 4);
	cfg.videoDetected = AdminPacketWord(packet, 5);
	configureConfigMsgQClient(2, &cfg);
}

} // namespace

bool AdminExecuteStreamCommand(int code, const unsigned char (&packet)[ADMIN_PACKET_SIZE])
{
	switch (code) {
	case ZOLCMD_START:
		puts("received ZOLCMD_START");
		gZolStreamVideo = 1;
		gZolStreamAudio = 1;
		return true;
	case ZOLCMD_STARTA:
		puts("received ZOLCMD_STARTA");
		gZolStreamAudio = 1;
		return true;
	case ZOLCMD_STARTV:
		puts("received ZOLCMD_STARTV");
		gZolStreamVideo = 1;
		return true;
	case ZOLCMD_SNAPSHOT:
		/* The slot first: whoever sees 13 sees its slot. */
		gAdminSlot = AdminPacketWord(packet, 1);
		gAdminCmd = ZOLCMD_SNAPSHOT;
		return true;
	case ZOLCMD_STOPA:
		puts("received ZOLCMD_STOPA");
		gZolStreamAudio = 0;
		return true;
	case ZOLCMD_STOPV:
		puts("received ZOLCMD_STOPV");
		gZolStreamVideo = 0;
		return true;
	case ZOLCMD_APPLYNEWCFG:
		applyNewConfig(packet);
		return true;
	default:
		return false;
	}
}
