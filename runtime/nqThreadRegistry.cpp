#include "nqThreadRegistry.h"

#include <unistd.h>

NqThreadRegistry &NqThreadRegistry::instance()
{
	/* Never destroyed: detached threads may still end during exit. */
	static NqThreadRegistry *registry = new NqThreadRegistry;
	return *registry;
}

void NqThreadRegistry::add(int tid, pthread_t thread, bool joinable)
{
	std::lock_guard<std::mutex> hold(lock_);
	/* A stale joinable entry whose kernel id was reused is overwritten. */
	threads_[tid] = Entry{ thread, joinable };
}

void NqThreadRegistry::remove(int tid)
{
	std::lock_guard<std::mutex> hold(lock_);
	threads_.erase(tid);
}

bool NqThreadRegistry::takeJoinable(int tid, pthread_t *thread)
{
	std::lock_guard<std::mutex> hold(lock_);
	auto it = threads_.find(tid);
	if (it == threads_.end() || !it->second.joinable)
		return false;
	*thread = it->second.thread;
	threads_.erase(it);
	return true;
}

bool NqThreadRegistry::find(int tid, pthread_t *thread)
{
	if (tid == gettid()) {
		*thread = pthread_self();
		return true;
	}
	auto it = threads_.find(tid);
	if (it == threads_.end())
		return false;
	*thread = it->second.thread;
	return true;
}
