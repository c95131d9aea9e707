/* Switches network streaming on and off. */
#ifndef STREAM_APP_TASK_H
#define STREAM_APP_TASK_H

#include <string>

#include "CommObj.h"

class StreamControlReqMsg;

/*
 * Streaming is the media daemon's per-stream send flags (datagrams) plus
 * the device's streaming scripts, which forward the local streams to the
 * destination.  The stream LED doubles as the "streaming" state.
 */
class StreamAppTask : public CommObj
{
public:
	/* Takes the destination from STREAM_IP and STREAM_PORT when both are valid. */
	StreamAppTask();
	~StreamAppTask() override;

	int Handle(const StreamControlReqMsg &request);

	/*
	 * Whether `ip` and `port` make a destination for the scripts: an
	 * address of at most 47 characters of [0-9A-Za-z.:-] and a decimal
	 * port 0..65535.  On success stores the port in `portOut`.
	 */
	static bool ValidTarget(const char *ip, const char *port, int *portOut);

	static const char *DefaultIp() { return _default_ip; }
	static int DefaultPort() { return _default_port; }

protected:
	void run() override;

private:
	void runScript(const char *script, bool withTarget);

	/* 0 none, 1 audio, 2 video, 3 both. */
	int type_;

	static char _default_ip[48];
	static int _default_port;
};

#endif
