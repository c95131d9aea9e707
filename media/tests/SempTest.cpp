/* The counting semaphore of the media daemons, with real threads. */
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "semp.h"

namespace
{

using namespace std::chrono_literals;

/* Long enough for a thread that could return to have returned. */
constexpr auto kSettle = 100ms;

class MediaSemp : public ::testing::Test
{
protected:
	void SetUp() override { semp_init(&sem, 0); }
	void TearDown() override { semp_deinit(&sem); }

	/* Starts a thread that pends once and counts its return. */
	std::thread pender()
	{
		return std::thread([this] {
			semp_pend(&sem);
			returned++;
		});
	}

	semp_t sem;
	std::atomic<int> returned{ 0 };
};

TEST_F(MediaSemp, PostsAreCountedAndConsumedOnePerPend)
{
	semp_post(&sem);
	semp_post(&sem);
	semp_pend(&sem);
	semp_pend(&sem);
	EXPECT_EQ(sem.semcount, 0u);

	std::thread t = pender();
	std::this_thread::sleep_for(kSettle);
	EXPECT_EQ(returned, 0) << "a third pend must wait for a third post";
	semp_post(&sem);
	t.join();
	EXPECT_EQ(returned, 1);
}

TEST_F(MediaSemp, OnePostReleasesExactlyOneOfTwoWaiters)
{
	std::thread a = pender();
	std::thread b = pender();
	std::this_thread::sleep_for(kSettle);
	EXPECT_EQ(returned, 0);

	semp_post(&sem);
	/* However slow the woken thread is, the other must stay asleep. */
	for (auto end = std::chrono::steady_clock::now() + 10s;
	     returned == 0 && std::chrono::steady_clock::now() < end;)
		std::this_thread::sleep_for(1ms);
	std::this_thread::sleep_for(kSettle);
	EXPECT_EQ(returned, 1);

	semp_post(&sem);
	a.join();
	b.join();
	EXPECT_EQ(returned, 2);
	EXPECT_EQ(sem.semcount, 0u);
}

TEST_F(MediaSemp, ResetDropsPostsNotYetConsumed)
{
	semp_post(&sem);
	semp_post(&sem);
	semp_reset(&sem);

	std::thread t = pender();
	std::this_thread::sleep_for(kSettle);
	EXPECT_EQ(returned, 0);
	semp_post(&sem);
	t.join();
}

TEST_F(MediaSemp, WaitReturnsOnSignalOrPostWithoutTakingTheCount)
{
	std::atomic<bool> waiting{ false };
	std::atomic<bool> woke{ false };
	auto waiter = [&] {
		waiting = true;
		semp_wait(&sem);
		woke = true;
	};

	/* The waiter may not be inside the wait yet: signal until it wakes. */
	std::thread t(waiter);
	while (!woke) {
		if (waiting)
			semp_signal(&sem);
		std::this_thread::sleep_for(1ms);
	}
	t.join();
	EXPECT_EQ(sem.semcount, 0u);

	waiting = false;
	woke = false;
	std::thread u(waiter);
	unsigned int posts = 0;
	while (!woke) {
		if (waiting) {
			semp_post(&sem);
			posts++;
		}
		std::this_thread::sleep_for(1ms);
	}
	u.join();
	EXPECT_EQ(sem.semcount, posts) << "semp_wait must not consume a post";
}

} // namespace
