/*
 * Wraps host naming and IPv4 conversion with null checks; addresses stay in network byte order
 * throughout. Look-ups use the reentrant resolver with a growing scratch buffer.
 */
#include "nqNet.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netdb.h>
#include <string.h>
#include <unistd.h>
#include <vector>

namespace
{

/* No host entry needs more; a resolver that keeps asking gets no more. */
constexpr size_t kMaxWork = 1 << 20;

} /* namespace */

int nqGetHostName(char *buf, int size)
{
	if (!buf || size <= 0) {
		errno = EINVAL;
		return -1;
	}
	int rc = gethostname(buf, static_cast<size_t>(size));
	// gethostname need not terminate a truncated name, so the last byte is forced to the
	// terminator.
	buf[size - 1] = '\0';
	return rc;
}

uint32_t nqInetAddr(const char *text)
{
	struct in_addr address;
	if (!text || inet_pton(AF_INET, text, &address) != 1)
		return 0;
	return address.s_addr;
}

char *nqInetNtoa(uint32_t address, char *buf)
{
	if (!buf)
		return nullptr;
	struct in_addr in;
	in.s_addr = address;
	if (!inet_ntop(AF_INET, &in, buf, NQ_INET_ADDR_SIZE))
		buf[0] = '\0';
	return buf;
}

uint32_t nqGetHostByName(const char *name)
{
	if (!name)
		return 0;

	/* The reentrant form: look-ups may run on several threads at once. */
	std::vector<char> work(1024);
	struct hostent entry, *result = nullptr;
	int err = 0;
	// Doubles the scratch buffer on each ERANGE, from 1024 up to 1 MiB; once that size is reached,
	// a further ERANGE leaves result null and the call gives 0.
	while (gethostbyname2_r(name, AF_INET, &entry, work.data(), work.size(), &result, &err) ==
		       ERANGE &&
	       work.size() < kMaxWork)
		work.resize(work.size() * 2);
	if (!result || result->h_length != 4 || !result->h_addr_list[0])
		return 0;

	uint32_t first, second;
	memcpy(&first, result->h_addr_list[0], 4);
	// Compares against the loopback address in network order, and falls back to the first address
	// when no second one exists.
	if (first == htonl(INADDR_LOOPBACK) && result->h_addr_list[1]) {
		memcpy(&second, result->h_addr_list[1], 4);
		return second;
	}
	return first;
}
