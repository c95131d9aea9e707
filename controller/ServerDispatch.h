/* Which task handler runs each message that reaches a controller task. */
#ifndef SERVER_DISPATCH_H
#define SERVER_DISPATCH_H

/*
 * Binds every request class to its handler and every response class to a
 * log line.  Handlers that use only the receiving task's id run on any
 * task; those that use a task's own state run only on a task of their class
 * and drop a request that reached another one.  Called once before the
 * task threads start.
 */
void installServerDispatch();

#endif
