/*
 * The control thread's command table, apart from its socket: the daemon's
 * control thread feeds it one datagram at a time; tests feed it directly.
 */
#ifndef MEDIA_CONTROL_H
#define MEDIA_CONTROL_H

#include <cstddef>
#include <cstdint>

#include "admin_socket.h"
#include "avpiped.h"

/* Pipeline threads that the control thread started and has not joined. */
struct AdminPipelines {
	bool video = false;
	bool jpeg = false;
	bool audio = false;
};

/*
 * Starts the snapshot, video and (when the command line asked for it)
 * audio threads, as the control thread does when it begins.
 */
void AdminStartPipelines(const Args *args, AdminPipelines *live);

/*
 * Carries out the command in the little-endian words of packet (code, then
 * p1 to p5).  Returns false after the stop command (9), whose pipelines are
 * then ended, true otherwise.
 */
bool AdminExecuteCommand(const Args *args, const unsigned char (&packet)[ADMIN_PACKET_SIZE],
			 AdminPipelines *live);

#endif
