/* The control datagram of the media pipeline daemon. */
#ifndef ZOL_CMD_H
#define ZOL_CMD_H

#include <stddef.h>
#include <stdint.h>

/* Command codes; the names are those the daemon logs. */
enum ZolCmdCode : int32_t {
	ZOLCMD_START = 7,
	ZOLCMD_STOP = 9,
	ZOLCMD_WRITE = 10,
	ZOLCMD_STARTA = 11,
	ZOLCMD_STARTV = 12,
	ZOLCMD_SNAPSHOT = 13,
	ZOLCMD_STOPA = 20,
	ZOLCMD_STOPV = 21,
	ZOLCMD_APPLYNEWCFG = 30,
	ZOLCMD_START_VIDEO_COMPONENT = 101,
	ZOLCMD_STOP_VIDEO_COMPONENT = 102,
	ZOLCMD_START_AUDIO_COMPONENT = 103,
	ZOLCMD_STOP_AUDIO_COMPONENT = 104,
	ZOLCMD_SWITCH_AUDIO_COMPONENT = 105,
};

/*
 * Six signed 32-bit words, the code and five parameters, little-endian on
 * the wire whatever the host's byte order; a parameter that a command does
 * not take is 0.
 */
class ZolCmd
{
public:
	static constexpr size_t kSize = 24;

	ZolCmd(int code, int p1, int p2, int p3, int p4, int p5);

	/* The 24 wire bytes. */
	void encode(uint8_t out[kSize]) const;
	/*
	 * The record of a received datagram; words that a short datagram did
	 * not reach are 0, bytes beyond the sixth word are ignored.
	 */
	static ZolCmd decode(const uint8_t *data, size_t length);

	int32_t code;
	int32_t p1;
	int32_t p2;
	int32_t p3;
	int32_t p4;
	int32_t p5;
};

#endif
