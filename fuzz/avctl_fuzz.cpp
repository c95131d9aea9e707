// avctl's command forms: any command line, with the datagrams it sends
// caught on a socket of our own.  Each must be one whole command that
// reads back as it was written.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdint.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ArgvInput.h"
#include "OpenMaxApiControl.h"
#include "ZolCmd.h"

int avctl_main(int argc, char **argv);

namespace
{
int receiver = -1;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	receiver = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
	sockaddr_in addr = {};
	addr.sin_family = AF_INET;
	addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	socklen_t len = sizeof(addr);
	if (receiver < 0 || bind(receiver, (const sockaddr *)&addr, sizeof(addr)) != 0 ||
	    getsockname(receiver, (sockaddr *)&addr, &len) != 0)
		__builtin_trap();
	OpenMaxApiControl::SetPort(ntohs(addr.sin_port));
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	ArgvInput args("avctl", data, size, 8);
	avctl_main(args.argc(), args.argv());

	uint8_t dgram[64];
	ssize_t n;
	while ((n = recv(receiver, dgram, sizeof(dgram), 0)) >= 0) {
		if (n != static_cast<ssize_t>(ZolCmd::kSize))
			__builtin_trap();
		uint8_t again[ZolCmd::kSize];
		ZolCmd::decode(dgram, n).encode(again);
		if (memcmp(dgram, again, sizeof(again)) != 0)
			__builtin_trap();
	}
	return 0;
}
