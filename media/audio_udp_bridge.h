/*
 * The UDP bridge of the encoded audio, shared by both daemons' audio
 * threads: datagrams of at most 65536 bytes to 127.0.0.1:27183, no framing
 * of their own.
 */
#ifndef MEDIA_AUDIO_UDP_BRIDGE_H
#define MEDIA_AUDIO_UDP_BRIDGE_H

extern int gUdpAudioSockFd;

int SetupAudioUdpBridge();
int SendEncodedPkt2AudioUdpBridge(char *pkt, int len);

#endif
