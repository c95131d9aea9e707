// The media daemon's control port: datagrams as its control thread receives
// them into its 32-byte buffer (words that a short datagram does not reach
// keep the last values), carried out as the stream commands that both
// daemons share.  The input is a run of datagrams, each a length byte and
// that many bytes.  The component commands start real pipelines and are
// left to the control tests.
#include <stdint.h>
#include <string.h>

#include <OMX_Core.h>

#include "admin_commands.h"
#include "admin_socket.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	// The firmware's configuration servers answer the new configuration.
	OMX_Init();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	unsigned char packet[ADMIN_PACKET_SIZE] = {};

	while (size > 0) {
		size_t n = data[0];
		data++;
		size--;
		if (n > size)
			n = size;
		// recv truncates a longer datagram to the buffer.
		memcpy(packet, data, n < sizeof(packet) ? n : sizeof(packet));
		data += n;
		size -= n;

		for (unsigned int i = 0; i < 6; i++)
			AdminPacketWord(packet, i);
		int code = AdminPacketWord(packet, 0);
		AdminExecuteStreamCommand(code, packet);
	}
	return 0;
}
