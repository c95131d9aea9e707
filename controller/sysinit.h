/* Creation of the controller's tasks at start-up. */
#ifndef SYSINIT_H
#define SYSINIT_H

struct NqLogger_s;

/* Registers the messages and creates the tasks in their fixed order. */
void sysinit(NqLogger_s *root);

/* Stops and deletes every task of the process. */
void systerm();

#endif
