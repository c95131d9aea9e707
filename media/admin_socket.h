/*
 * The control port as both daemons' control threads read it: the socket on
 * 127.0.0.1 and the little-endian words of a datagram.
 */
#ifndef MEDIA_ADMIN_SOCKET_H
#define MEDIA_ADMIN_SOCKET_H

#include <cstdint>

/* Size of the receive buffer: eight words, of which six are read. */
enum { ADMIN_PACKET_SIZE = 32 };

/*
 * A UDP socket bound to 127.0.0.1:port with SO_REUSEADDR.  A failed step
 * prints its line and "something is very wrong. see earlier error traces";
 * the result is then below 1.
 */
int AdminSocketOpen(unsigned short port);

/* Word index (0 the command code, then p1 to p5) of the datagram. */
int32_t AdminPacketWord(const unsigned char (&packet)[ADMIN_PACKET_SIZE], unsigned int index);

#endif
