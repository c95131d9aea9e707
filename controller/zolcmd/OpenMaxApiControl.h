/* Sender of the control datagrams to the media pipeline daemon. */
#ifndef OPEN_MAX_API_CONTROL_H
#define OPEN_MAX_API_CONTROL_H

#include <netinet/in.h>

#include <atomic>

#include "ZolCmd.h"

/*
 * All static: one unbound UDP socket per process, shared by every sending
 * thread, aimed at 127.0.0.1 and the daemon's control port.  Nothing is
 * ever answered, so a true result only says the datagram left.
 */
class OpenMaxApiControl
{
public:
	virtual ~OpenMaxApiControl();

	/* Opens the socket; false (with a line on standard output) when it cannot. */
	static bool Init();
	/* True when all 24 bytes were handed to the network. */
	static bool Send(const ZolCmd &cmd);
	static bool IsOk();

	/*
	 * The daemon's control port (31415).  Tests aim the datagrams at a
	 * socket of their own; takes effect at the next Init().
	 */
	static void SetPort(unsigned short port);

	static bool StartBoth();
	static bool Halt();
	static bool StartAudio();
	static bool StartVideo();
	static bool StopAudio();
	static bool StopVideo();
	static bool TakeSnapshot(unsigned short slot);
	static bool ApplyNewConfig(unsigned short width, unsigned short height,
				   unsigned short frameInterval, bool interlaced,
				   bool videoDetected);
	static bool StartVideoComponent(unsigned short width, unsigned short height,
					bool interlaced, unsigned short rate);
	static bool StopVideoComponent();
	static bool StartAudioComponent(unsigned short source);
	static bool StopAudioComponent();
	static bool SwitchAudioComponent(unsigned short source);

private:
	OpenMaxApiControl() = default;

	static std::atomic<int> _sockfd;
	static unsigned short _port;
	static sockaddr_in _address;
};

#endif
