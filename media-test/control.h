/*
 * The control thread's command table, apart from its socket: the control
 * thread feeds it one datagram at a time; tests feed it directly.
 */
#ifndef MEDIA_TEST_CONTROL_H
#define MEDIA_TEST_CONTROL_H

#include "admin_socket.h"
#include "avpipe_test.h"

/*
 * Carries out the command in the little-endian words of packet (code, then
 * p1 to p5).  Returns false after the stop command (9), true otherwise.
 */
bool AdminTestExecuteCommand(const unsigned char (&packet)[ADMIN_PACKET_SIZE]);

#endif
