/*
 * The UDP bridge of the encoded video: datagrams to 127.0.0.1:27182, no
 * framing of their own.
 */
#include "video/video_output.h"

#include "zol_ports.h"

#include <arpa/inet.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

int gUdpVideoSockFd = -1;
uint16_t gUdpVideoFramePort = ZOL_VIDEO_UDP_PORT;
struct sockaddr_in gUdpVideoTargetAddress;

// Aims every datagram at the loopback address on gUdpVideoFramePort. Returns the socket, or -1
// when socket or setsockopt fails.
int SetupVideoUdpBridge()
{
	memset(&gUdpVideoTargetAddress, 0, sizeof(gUdpVideoTargetAddress));
	gUdpVideoTargetAddress.sin_family = AF_INET;
	gUdpVideoTargetAddress.sin_port = htons(gUdpVideoFramePort);
	gUdpVideoTargetAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

	gUdpVideoSockFd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
	if (gUdpVideoSockFd < 0) {
		puts("error on socket(...) call ");
		gUdpVideoSockFd = -1;
	}
	// A failed SO_REUSEADDR closes the socket again.
	if (gUdpVideoSockFd > 0) {
		int yes = 1;
		if (setsockopt(gUdpVideoSockFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes)) < 0) {
			puts("error on setsocketopt(...,SO_REUSEADDR,...) call ");
			close(gUdpVideoSockFd);
			gUdpVideoSockFd = -1;
		}
	}
	return gUdpVideoSockFd;
}

// Splits the buffer into datagrams of at most ZOL_VIDEO_UDP_PIECE: 100000 bytes go as 49152, 49152
// and 1696. A short send is only reported, a length of zero or less sends nothing, and the
// function always returns 0.
int SendEncodedPkt2VideoUdpBridge(unsigned char *buf, int len)
{
	int sent = 0;
	while (sent < len) {
		int piece = len - sent;
		if (piece > ZOL_VIDEO_UDP_PIECE)
			piece = ZOL_VIDEO_UDP_PIECE;
		ssize_t rc = sendto(gUdpVideoSockFd, buf + sent, piece, 0,
				    reinterpret_cast<struct sockaddr *>(&gUdpVideoTargetAddress),
				    sizeof(gUdpVideoTargetAddress));
		if (rc != piece)
			puts("*** retCode != bytes2send on (video) sendto(...)");
		sent += piece;
	}
	return 0;
}
