/* Host names and IPv4 addresses; addresses are in network byte order. */
#ifndef NQ_NET_H
#define NQ_NET_H

#include <stdint.h>

/* Room for a dotted address of nqInetNtoa, terminator included. */
constexpr int NQ_INET_ADDR_SIZE = 16;

/* As gethostname(2); the name is always terminated within `size`. */
int nqGetHostName(char *buf, int size);

/* The address of a dotted text such as "10.0.0.1"; 0 for null or anything else. */
uint32_t nqInetAddr(const char *text);

/* Writes the dotted text of `address` into `buf` (NQ_INET_ADDR_SIZE bytes) and returns `buf`. */
char *nqInetNtoa(uint32_t address, char *buf);

/*
 * The first IPv4 address of `name`, or the second one when the first is
 * 127.0.0.1 (a host name listed for loopback as well); 0 on failure.
 */
uint32_t nqGetHostByName(const char *name);

#endif
