#include "OpenMaxApiControl.h"

#include <arpa/inet.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

// -1 means no socket. The value is atomic so that sending threads read the descriptor that Init
// stored.
std::atomic<int> OpenMaxApiControl::_sockfd(-1);
unsigned short OpenMaxApiControl::_port = 31415;
sockaddr_in OpenMaxApiControl::_address;

OpenMaxApiControl::~OpenMaxApiControl() = default;

bool OpenMaxApiControl::Init()
{
	// The address is rebuilt before the early return, so a second Init after SetPort re-aims the
	// socket that already exists.
	memset(&_address, 0, sizeof(_address));
	_address.sin_family = AF_INET;
	_address.sin_port = htons(_port);
	inet_pton(AF_INET, "127.0.0.1", &_address.sin_addr);

	/* A second Init only re-aims the socket it already has. */
	if (_sockfd.load() >= 0)
		return true;

	// SOCK_CLOEXEC keeps the descriptor from passing to programs started with exec.
	int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
	if (fd < 0) {
		printf("OpenMaxApiControl::Init() - error on ::socket(...) call \n");
		fflush(stdout);
		return false;
	}
	_sockfd.store(fd);
	return true;
}

bool OpenMaxApiControl::IsOk()
{
	return _sockfd.load() >= 0;
}

void OpenMaxApiControl::SetPort(unsigned short port)
{
	_port = port;
}

bool OpenMaxApiControl::Send(const ZolCmd &cmd)
{
	int fd = _sockfd.load();
	if (fd < 0)
		return false;

	uint8_t bytes[ZolCmd::kSize];
	cmd.encode(bytes);
	ssize_t sent =
		sendto(fd, bytes, sizeof(bytes), 0, (const sockaddr *)&_address, sizeof(_address));
	// A partial send counts as a failure, the same as an error.
	return sent == (ssize_t)sizeof(bytes);
}

bool OpenMaxApiControl::StartBoth()
{
	return Send(ZolCmd(ZOLCMD_START, 0, 0, 0, 0, 0));
}

bool OpenMaxApiControl::Halt()
{
	return Send(ZolCmd(ZOLCMD_STOP, 0, 0, 0, 0, 0));
}

bool OpenMaxApiControl::StartAudio()
{
	return Send(ZolCmd(ZOLCMD_STARTA, 0, 0, 0, 0, 0));
}

bool OpenMaxApiControl::StartVideo()
{
	return Send(ZolCmd(ZOLCMD_STARTV, 0, 0, 0, 0, 0));
}

bool OpenMaxApiControl::StopAudio()
{
	return Send(ZolCmd(ZOLCMD_STOPA, 0, 0, 0, 0, 0));
}

bool OpenMaxApiControl::StopVideo()
{
	return Send(ZolCmd(ZOLCMD_STOPV, 0, 0, 0, 0, 0));
}

bool OpenMaxApiControl::TakeSnapshot(unsigned short slot)
{
	return Send(ZolCmd(ZOLCMD_SNAPSHOT, slot, 0, 0, 0, 0));
}

bool OpenMaxApiControl::ApplyNewConfig(unsigned short width, unsigned short height,
				       unsigned short frameInterval, bool interlaced,
				       bool videoDetected)
{
	return Send(ZolCmd(ZOLCMD_APPLYNEWCFG, width, height, frameInterval, interlaced ? 1 : 0,
			   videoDetected ? 1 : 0));
}

bool OpenMaxApiControl::StartVideoComponent(unsigned short width, unsigned short height,
					    bool interlaced, unsigned short rate)
{
	// Here interlaced goes in p3 and rate in p4, unlike ApplyNewConfig, where p3 is the frame
	// interval and interlaced is p4.
	return Send(
		ZolCmd(ZOLCMD_START_VIDEO_COMPONENT, width, height, interlaced ? 1 : 0, rate, 0));
}

bool OpenMaxApiControl::StopVideoComponent()
{
	return Send(ZolCmd(ZOLCMD_STOP_VIDEO_COMPONENT, 0, 0, 0, 0, 0));
}

bool OpenMaxApiControl::StartAudioComponent(unsigned short source)
{
	return Send(ZolCmd(ZOLCMD_START_AUDIO_COMPONENT, source, 0, 0, 0, 0));
}

bool OpenMaxApiControl::StopAudioComponent()
{
	return Send(ZolCmd(ZOLCMD_STOP_AUDIO_COMPONENT, 0, 0, 0, 0, 0));
}

bool OpenMaxApiControl::SwitchAudioComponent(unsigned short source)
{
	return Send(ZolCmd(ZOLCMD_SWITCH_AUDIO_COMPONENT, source, 0, 0, 0, 0));
}
