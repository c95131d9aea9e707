/*
 * Polls the encoder's output pipe in 100 ms slices and checks the stop callback after every
 * timeout or signal. Each ready event reads one header pointer, and null pointers are skipped.
 */
#include "video/output_wait.h"

#include "video/ilclient_pipe.h"

#include <errno.h>
#include <poll.h>

namespace
{

const int kStopPollMs = 100;

} // namespace

VideoOutputWait VideoOutputNextBuffer(int fd, OMX_BUFFERHEADERTYPE **header,
				      bool (*stopRequested)())
{
	for (;;) {
		struct pollfd pfd = { fd, POLLIN, 0 };
		int n = poll(&pfd, 1, kStopPollMs);
		if (n < 0 && errno != EINTR)
			return VideoOutputWait::Broken;
		if (n <= 0) {
			if (stopRequested())
				return VideoOutputWait::Stop;
			continue;
		}
		if (!IL_ClientPipeRead(fd, header, sizeof(*header)))
			return VideoOutputWait::Broken;
		if (*header)
			return VideoOutputWait::Buffer;
	}
}
