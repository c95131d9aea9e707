/*
 * Thread ids of the OS layer are kernel thread ids; the registry maps them
 * to the pthread_t of the threads spawned here.  A detached thread leaves
 * the registry as it ends, so an id is looked up only while its thread is
 * alive, and every operation on the pthread_t runs under the registry's lock.
 */
#ifndef NQ_THREAD_REGISTRY_H
#define NQ_THREAD_REGISTRY_H

#include <errno.h>
#include <map>
#include <mutex>
#include <pthread.h>

class NqThreadRegistry
{
public:
	static NqThreadRegistry &instance();

	void add(int tid, pthread_t thread, bool joinable);
	void remove(int tid);

	/*
	 * Runs `op` on the thread of `tid` under the lock and returns its
	 * result; ESRCH when no such thread lives.  The calling thread is
	 * always found, registered or not.
	 */
	template <typename Op>
	int with(int tid, Op op)
	{
		std::lock_guard<std::mutex> hold(lock_);
		pthread_t thread;
		if (!find(tid, &thread))
			return ESRCH;
		return op(thread);
	}

	/* Removes a joinable thread and gives its handle for pthread_join. */
	bool takeJoinable(int tid, pthread_t *thread);

private:
	struct Entry {
		pthread_t thread;
		bool joinable;
	};

	bool find(int tid, pthread_t *thread);

	std::mutex lock_;
	std::map<int, Entry> threads_;
};

#endif
