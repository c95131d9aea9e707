/*
 * The control commands that both daemons serve alike: the stream switches,
 * the snapshot request and a new capture configuration.  The shared words
 * they change are defined by each daemon's control thread.
 */
#ifndef MEDIA_ADMIN_COMMANDS_H
#define MEDIA_ADMIN_COMMANDS_H

#include <atomic>

#include "admin_socket.h"

/* Command codes of the control datagram that both daemons know. */
enum {
	ZOLCMD_START = 7,
	ZOLCMD_STOP = 9,
	ZOLCMD_WRITE = 10,
	ZOLCMD_STARTA = 11,
	ZOLCMD_STARTV = 12,
	ZOLCMD_SNAPSHOT = 13,
	ZOLCMD_STOPA = 20,
	ZOLCMD_STOPV = 21,
	ZOLCMD_APPLYNEWCFG = 30,
};

extern std::atomic<int> gAdminCmd;
extern std::atomic<int> gAdminSlot;
extern std::atomic<int> gZolStreamVideo;
extern std::atomic<int> gZolStreamAudio;

/*
 * Carries out code when it is 7, 11, 12, 13, 20, 21 or 30 and returns true;
 * any other code is left to the daemon.
 */
bool AdminExecuteStreamCommand(int code, const unsigned char (&packet)[ADMIN_PACKET_SIZE]);

#endif
