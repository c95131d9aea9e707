/* errno values of the OS layer, above the system's own range. */
#ifndef NQ_ERRNO_H
#define NQ_ERRNO_H

/* Priority outside -1..255. */
constexpr int NQ_EPRIORITY = 202;
/* Time-out of a timed wait. */
constexpr int NQ_ETIMEOUT = 203;
/* Out of memory. */
constexpr int NQ_ENOMEM = 204;
/* The object is invalid or was deleted while waiting. */
constexpr int NQ_EINVALID = 205;

#endif
