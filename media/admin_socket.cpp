/*
 * Opens the loopback UDP control socket and reads 32-bit little-endian words out of a received
 * datagram.
 */
#include "admin_socket.h"

#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Assembles bytes 4*index to 4*index+3 low byte first, so bytes 01 00 00 00 give 1 and FF FF FF FF
// gives -1; index must stay below 8.
int32_t AdminPacketWord(const unsigned char (&packet)[ADMIN_PACKET_SIZE], unsigned int index)
{
	const unsigned char *p = packet + 4 * index;
	return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
				    static_cast<uint32_t>(p[2]) << 16 |
				    static_cast<uint32_t>(p[3]) << 24);
}

int AdminSocketOpen(unsigned short port)
{
	int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
	if (fd < 0) {
		puts("error on admin socket(...) call ");
		fd = -1;
	}
	// Each later step runs only while fd is above 0; a failing step closes the socket and sets -1,
	// so the remaining steps are skipped.
	if (fd > 0) {
		int yes = 1;
		if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes)) < 0) {
			puts("error on admin setsocketopt(...,SO_REUSEADDR,...) call ");
			close(fd);
			fd = -1;
		}
	}
	if (fd > 0) {
		struct sockaddr_in addr = {};
		addr.sin_family = AF_INET;
		addr.sin_port = htons(port);
		addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		if (bind(fd, reinterpret_cast<struct sockaddr *>(&addr), sizeof(addr)) < 0) {
			puts("error on admin bind(...) call ");
			close(fd);
			fd = -1;
		}
	}
	if (fd < 1)
		puts("something is very wrong. see earlier error traces");
	return fd;
}
