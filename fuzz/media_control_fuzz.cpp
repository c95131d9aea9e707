// The media daemon's control port: datagrams as its control thread receives
// them into its 32-byte buffer (words that a short datagram does not reach
// keep the last values) and hands them to its command table.  The input is a
// run of datagrams, each a length byte and that many bytes.  As in the
// daemon, an empty datagram or the stop command ends the run.
//
// The two commands that build pipelines (101, 103) are left to the control
// tests: each starts real threads and a whole OpenMAX chain.  Every other
// command runs as the daemon runs it, with no pipeline live.
#include <stdint.h>
#include <string.h>

#include <OMX_Core.h>

#include "admin_socket.h"
#include "avpiped.h"
#include "control.h"

namespace
{

// A new capture configuration (30) is a round trip to the firmware's
// server thread, whose cost grows with the load of the machine; commands
// after the first few add nothing that the corpus cannot reach by itself.
constexpr unsigned int kMaxDatagrams = 16;

bool buildsPipeline(int code)
{
	return code == ZOLCMD_START_VIDEO_COMPONENT || code == ZOLCMD_START_AUDIO_COMPONENT;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	// The firmware's configuration servers answer the new configuration.
	OMX_Init();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const Args args = {};
	unsigned char packet[ADMIN_PACKET_SIZE] = {};
	AdminPipelines live;

	for (unsigned int i = 0; i < kMaxDatagrams && size > 0; i++) {
		size_t n = data[0];
		data++;
		size--;
		if (n > size)
			n = size;
		if (n == 0)
			break;
		// recv truncates a longer datagram to the buffer.
		memcpy(packet, data, n < sizeof(packet) ? n : sizeof(packet));
		data += n;
		size -= n;

		if (buildsPipeline(AdminPacketWord(packet, 0)))
			continue;
		if (!AdminExecuteCommand(&args, packet, &live))
			break;
	}
	return 0;
}
