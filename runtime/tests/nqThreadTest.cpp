/*
 * Exercises the nq thread layer: spawning detached and joinable threads, the mapping of nq
 * priorities onto SCHED_FIFO, the stack size taken from NQ_DEFAULT_STACKSIZE, the thread log, and
 * how ids of ended threads fail. Entry functions take ten intptr_t arguments, so the tests pass
 * pointers to semaphores and outputs through them as integers. A detached thread is awaited by
 * polling nqThreadDelete until it returns ESRCH. Tests that need SCHED_FIFO or a change of user
 * skip unless the process runs as root.
 */
#include <atomic>
#include <errno.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <regex>
#include <semaphore.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>

#include "TempRoot.h"
#include "nqThread.h"

namespace
{

bool isRoot()
{
	return geteuid() == 0;
}

void noop(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
	  intptr_t)
{
}

/* Gives (semaphore a1) once the thread's own priority was read into (int*) a2. */
void readOwnPriority(intptr_t done, intptr_t out, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
		     intptr_t, intptr_t, intptr_t)
{
	// The spawner passed &readBack as an intptr_t; -100 lies outside every expected value, so a
	// failed read shows up as a mismatch.
	int *priority = reinterpret_cast<int *>(out);
	if (nqThreadGetPriority(nqThreadIdSelf(), priority) < 0)
		*priority = -100;
	// Posting only after the store lets the spawner's sem_wait order its read of readBack after
	// this write.
	sem_post(reinterpret_cast<sem_t *>(done));
}

/* Waits until the detached thread `tid` has left the registry. */
bool waitEnded(int tid)
{
	// Up to 5000 tries 1 ms apart, about five seconds plus scheduling delays; the first ESRCH ends
	// the wait with true.
	for (int i = 0; i < 5000; i++) {
		if (nqThreadDelete(tid) == ESRCH)
			return true;
		usleep(1000);
	}
	return false;
}

// priority is the nq value, linux the expected sched_priority, readBack what nqThreadGetPriority
// returns. Reading back is not an exact inverse: 50 maps to Linux 80, which reads back as 49.
struct PriorityCase {
	int priority;
	int linux;
	int readBack;
};

class ThreadPriority : public testing::TestWithParam<PriorityCase>
{
};

/* The priority is in force before the entry runs, and reads back by the mapping. */
TEST_P(ThreadPriority, MapsToFifo)
{
	if (!isRoot())
		GTEST_SKIP() << "SCHED_FIFO needs root";
	const PriorityCase &c = GetParam();

	sem_t done;
	sem_init(&done, 0, 0);
	int readBack = -1;
	int tid = nqThreadSpawn("tPrio", c.priority, 0, readOwnPriority,
				reinterpret_cast<intptr_t>(&done),
				reinterpret_cast<intptr_t>(&readBack), 0, 0, 0, 0, 0, 0, 0, 0);
	ASSERT_GT(tid, 0);
	// Blocks until readOwnPriority has stored its result.
	sem_wait(&done);
	sem_destroy(&done);
	EXPECT_EQ(readBack, c.readBack);

	/* The Linux side, seen on a thread of our own. */
	ASSERT_EQ(nqThreadSetPriority(nqThreadIdSelf(), c.priority), 0);
	int policy;
	struct sched_param param;
	pthread_getschedparam(pthread_self(), &policy, &param);
	EXPECT_EQ(policy, SCHED_FIFO);
	EXPECT_EQ(param.sched_priority, c.linux);

	// SCHED_OTHER takes sched_priority 0; restoring it keeps later tests from running as FIFO.
	param.sched_priority = 0;
	pthread_setschedparam(pthread_self(), SCHED_OTHER, &param);
}

INSTANTIATE_TEST_SUITE_P(Table, ThreadPriority,
			 testing::Values(PriorityCase{ 0, 99, 0 }, PriorityCase{ 50, 80, 49 },
					 PriorityCase{ 128, 50, 126 },
					 PriorityCase{ 255, 1, 253 }));

// 256 and -2 fail with NQ_EPRIORITY, while -1 returns 0 and leaves errno untouched; errno is
// cleared before each case so a stale value cannot pass.
TEST(ThreadPriorityErrors, RangeAndNoChange)
{
	struct Case {
		int priority;
		int rc;
		int err;
	} cases[] = { { 256, -1, NQ_EPRIORITY }, { -2, -1, NQ_EPRIORITY }, { -1, 0, 0 } };

	for (const Case &c : cases) {
		errno = 0;
		EXPECT_EQ(nqThreadSetPriority(nqThreadIdSelf(), c.priority), c.rc) << c.priority;
		EXPECT_EQ(errno, c.err) << c.priority;
	}
}

TEST(ThreadPriorityErrors, NotRoot)
{
	// EXPECT_EXIT runs the block in a child, so seteuid changes only that child; exit code 2
	// separates a failed drop from a wrong return value (1).
	if (!isRoot())
		GTEST_SKIP() << "needs root to drop to another user";
	/*
	 * _exit: a leak check at exit cannot inspect a process that has given
	 * up root, and this child has nothing to flush.
	 */
	EXPECT_EXIT(
		{
			if (seteuid(65534) < 0)
				_exit(2);
			_exit(nqThreadSetPriority(nqThreadIdSelf(), 50) == -1 ? 0 : 1);
		},
		testing::ExitedWithCode(0), "NOT ROOT: geteuid\\(\\)=65534");
}

// Unset, "abc", "131072k", "", "-5" and "1000" all fall back to 65536; "131072" is used when
// stackSize is 0, and a nonzero stackSize such as 64000 wins over the variable.
struct StackCase {
	const char *env; /* null: unset */
	int stackSize;
	int expected;
};

class ThreadStack : public testing::TestWithParam<StackCase>
{
};

TEST_P(ThreadStack, SizeFromTheEnvironment)
{
	const StackCase &c = GetParam();
	if (c.env)
		setenv("NQ_DEFAULT_STACKSIZE", c.env, 1);
	else
		unsetenv("NQ_DEFAULT_STACKSIZE");

	// The spawn prints "nqThreadSpawn <name> ss:<size> p:<priority> tid:<tid>" on stdout, which
	// the check below parses.
	testing::internal::CaptureStdout();
	int tid = nqThreadSpawn("tStack", -1, c.stackSize, noop, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
	std::string out = testing::internal::GetCapturedStdout();
	// Unset at once, before any assertion can return, so the value does not reach later tests.
	unsetenv("NQ_DEFAULT_STACKSIZE");

	ASSERT_GT(tid, 0);
	EXPECT_NE(out.find("nqThreadSpawn tStack ss:" + std::to_string(c.expected) +
			   " p:-1 tid:" + std::to_string(tid) + "\n"),
		  std::string::npos)
		<< out;
	EXPECT_TRUE(waitEnded(tid));
}

INSTANTIATE_TEST_SUITE_P(
	Table, ThreadStack,
	testing::Values(StackCase{ nullptr, 0, 65536 }, StackCase{ "131072", 0, 131072 },
			StackCase{ "131072", 64000, 64000 }, StackCase{ "abc", 0, 65536 },
			StackCase{ "131072k", 0, 65536 }, StackCase{ "", 0, 65536 },
			StackCase{ "-5", 0, 65536 }, StackCase{ "1000", 0, 65536 }));

/* An id whose thread is gone must fail cleanly, never reach a stale handle. */
TEST(ThreadIds, EndedThreadFailsCleanly)
{
	int tid = nqThreadSpawn("tShort", -1, 0, noop, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
	ASSERT_GT(tid, 0);
	ASSERT_TRUE(waitEnded(tid));

	// The 7 shows that a failed get leaves its output untouched.
	int priority = 7;
	errno = 0;
	EXPECT_EQ(nqThreadGetPriority(tid, &priority), -1);
	EXPECT_EQ(errno, ESRCH);
	EXPECT_EQ(priority, 7);
	// Without root the set already fails for lack of rights, as NotRoot shows, so its errno would
	// prove nothing about the id.
	if (isRoot()) {
		errno = 0;
		EXPECT_EQ(nqThreadSetPriority(tid, 10), -1);
		EXPECT_EQ(errno, ESRCH);
	}
	EXPECT_EQ(nqThreadDelete(tid), ESRCH);
}

TEST(ThreadIds, JoinableThreadReturnsItsResult)
{
	int tid = nqThreadSpawn_joinable("tJoin", -1, 0, noop, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
	ASSERT_GT(tid, 0);
	// Preset to non-null so the check shows join stored noop's null result; the second join finds
	// the id gone.
	void *result = reinterpret_cast<void *>(1);
	EXPECT_EQ(nqThreadJoin(tid, &result), 0);
	EXPECT_EQ(result, nullptr);
	EXPECT_EQ(nqThreadJoin(tid, &result), ESRCH);
}

/* Deferred cancellation unwinds the thread, so its scoped resources are released. */
TEST(ThreadIds, DeleteUnwindsAtACancellationPoint)
{
	// Static, because the local class's function can reach static locals but not ordinary ones.
	static std::atomic<bool> started{ false };
	static std::atomic<bool> unwound{ false };
	struct Body {
		static void run(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
				intptr_t, intptr_t, intptr_t, intptr_t)
		{
			// The destructor runs only if cancellation unwinds the stack; the endless loop relies
			// on nqThreadSuspend being a cancellation point.
			struct Mark {
				~Mark() { unwound = true; }
			} mark;
			started = true;
			for (;;)
				nqThreadSuspend(10);
		}
	};

	int tid = nqThreadSpawn("tCancel", -1, 0, Body::run, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
	ASSERT_GT(tid, 0);
	// Waiting for started ensures Mark exists before the delete.
	while (!started)
		usleep(1000);
	EXPECT_EQ(nqThreadDelete(tid), 0);
	ASSERT_TRUE(waitEnded(tid));
	EXPECT_TRUE(unwound);
}

TEST(ThreadLog, SpawnAndStartLines)
{
	TempRoot root;
	int tid = nqThreadSpawn("tLogged", -1, 0, noop, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
	ASSERT_GT(tid, 0);
	ASSERT_TRUE(waitEnded(tid));

	// The log lands under the TempRoot. The regex expects a mm/dd HH:MM:SS.cc stamp, the spawner's
	// id, and Linux priority 0 for nq priority -1; the start line shows the tid equal to the LWP
	// id.
	std::string log = root.read("/var/log/threads.log");
	std::string self = std::to_string(nqThreadIdSelf());
	std::string id = std::to_string(tid);
	std::regex spawned("[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{2} \\[" + self +
			   "\\] nqThreadSpawn: Spawned Thread \\[tLogged\\] \\(tid = " + id +
			   "\\); Linux Priority = 0\n");
	EXPECT_TRUE(std::regex_search(log, spawned)) << log;
	EXPECT_NE(log.find("New thread, tid = " + id + " / PID = " + std::to_string(getpid()) +
			   " / LWP id = " + id + "\n"),
		  std::string::npos)
		<< log;
}

TEST(ThreadSuspend, ZeroReturnsAtOnce)
{
	EXPECT_EQ(nqThreadSuspend(0), 0);
	// A short nonzero delay returns 0 as well.
	EXPECT_EQ(nqThreadSuspend(2), 0);
}

} /* namespace */
