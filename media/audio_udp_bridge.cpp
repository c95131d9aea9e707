/*
 * Sends encoded audio as UDP datagrams to the loopback address on ZOL_AUDIO_UDP_PORT through one
 * socket, which SetupAudioUdpBridge must open before any send. A packet longer than 65536 bytes is
 * cut into consecutive datagrams. A short or failed send is only printed, never retried.
 */
#include "audio_udp_bridge.h"

#include "zol_ports.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

int gUdpAudioSockFd = -1;

static const unsigned short gUdpAudioFramePort = ZOL_AUDIO_UDP_PORT;

static struct sockaddr_in gUdpAudioTargetAddress;
static int gAudioYES = 1;
static const size_t kMaxAudioDatagram = 65536;

int SetupAudioUdpBridge()
{
	memset(&gUdpAudioTargetAddress, 0, sizeof(gUdpAudioTargetAddress));
	gUdpAudioTargetAddress.sin_family = AF_INET;
	gUdpAudioTargetAddress.sin_port = htons(gUdpAudioFramePort);
	gUdpAudioTargetAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

	gUdpAudioSockFd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
	if (gUdpAudioSockFd < 0) {
		puts("error on socket(...) call ");
		gUdpAudioSockFd = -1;
		return -1;
	}
	// When SO_REUSEADDR cannot be set, the socket is closed and -1 returned, the same result a
	// failed socket() gives.
	if (setsockopt(gUdpAudioSockFd, SOL_SOCKET, SO_REUSEADDR, &gAudioYES, sizeof(gAudioYES)) <
	    0) {
		puts("error on setsocketopt(...,SO_REUSEADDR,...) call ");
		close(gUdpAudioSockFd);
		gUdpAudioSockFd = -1;
	}
	return gUdpAudioSockFd;
}

int SendEncodedPkt2AudioUdpBridge(char *pkt, int len)
{
	// A zero or negative len sends nothing; 70000 bytes go out as two datagrams, 65536 bytes and
	// then 4464 bytes.
	size_t remaining = len > 0 ? static_cast<size_t>(len) : 0;
	while (remaining > 0) {
		size_t piece = remaining < kMaxAudioDatagram ? remaining : kMaxAudioDatagram;
		ssize_t sent = sendto(gUdpAudioSockFd, pkt, piece, 0,
				      reinterpret_cast<struct sockaddr *>(&gUdpAudioTargetAddress),
				      sizeof(gUdpAudioTargetAddress));
		if (sent != static_cast<ssize_t>(piece))
			puts("*** retCode != bytes2send on (audio) sendto(...)");
		pkt += piece;
		remaining -= piece;
	}
	return 0;
}
