/*
 * Counting semaphore of the media daemons: a mutex, a condition and a count.
 * Users own the object (one heap allocation each) and pass its address.
 */
#ifndef MEDIA_COMMON_SEMP_H
#define MEDIA_COMMON_SEMP_H

#include <pthread.h>

struct semp_t {
	pthread_cond_t condition;
	pthread_mutex_t mutex;
	unsigned int semcount;
};

void semp_init(semp_t *semp, unsigned int count);
void semp_deinit(semp_t *semp);
void semp_pend(semp_t *semp);
void semp_post(semp_t *semp);
void semp_reset(semp_t *semp);
void semp_wait(semp_t *semp);
void semp_signal(semp_t *semp);

#endif
