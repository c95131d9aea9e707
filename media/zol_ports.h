/* UDP ports on 127.0.0.1 of the media daemon and its bench variant. */
#ifndef MEDIA_ZOL_PORTS_H
#define MEDIA_ZOL_PORTS_H

enum {
	ZOL_ADMIN_PORT = 31415,
	ZOL_VIDEO_UDP_PORT = 27182,
	ZOL_AUDIO_UDP_PORT = 27183,
};

#endif
