/*
 * The places where the board's 32-bit build and this 64-bit host differ by
 * design: the long that carries a queue message's type word, the registry
 * that stands between 32-bit thread ids and pthread_t, and thread
 * arguments that carry pointers.  Both builds run these cases.
 */
#include <atomic>
#include <errno.h>
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>
#include <sys/msg.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "MsgQOutStream.h"
#include "MsgWire.h"
#include "nqThread.h"

namespace
{

class PrivateQueue
{
public:
	PrivateQueue() : id_(msgget(IPC_PRIVATE, IPC_CREAT | 0600)) {}
	~PrivateQueue()
	{
		if (id_ >= 0)
			msgctl(id_, IPC_RMID, nullptr);
	}
	int id() const { return id_; }

private:
	int id_;
};

class QueueBuffer : public ::testing::TestWithParam<uint32_t>
{
};

/*
 * The text follows the long at its own width; the type word travels in the
 * long's value, never in its bytes, so a receiver that selects by type
 * finds it on both word sizes.
 */
TEST_P(QueueBuffer, TypeWordTravelsInTheLong)
{
	uint32_t typeWord = GetParam();
	PrivateQueue queue;
	ASSERT_GE(queue.id(), 0);

	uint8_t image[msgwire::kBufferSize] = {};
	msgwire::putLe32(image, typeWord);
	const uint8_t text[] = { 0x00, 0x60, 0x00, 0x00, 0x80, 0x01, 0x02, 0xff };
	memcpy(image + msgwire::kTypeWordSize, text, sizeof(text));

	/*
	 * The kernel takes only a positive mtype: a type word with its top bit
	 * set is negative in the board's 32-bit long and refused there, while
	 * a 64-bit long carries it; 0 is refused everywhere.
	 */
	bool sendable = (long)typeWord > 0;

	MsgQOutStream os(queue.id());
	errno = 0;
	int ret = os.Write(image, sizeof(text));
	if (!sendable) {
		EXPECT_EQ(-1, ret);
		EXPECT_EQ(EINVAL, errno);
		return;
	}
	ASSERT_EQ(0, ret) << strerror(errno);

	struct {
		long mtype;
		uint8_t text[64];
	} rx;
	ssize_t n = msgrcv(queue.id(), &rx, sizeof(rx.text), (long)typeWord, IPC_NOWAIT);
	ASSERT_EQ((ssize_t)sizeof(text), n) << strerror(errno);
	EXPECT_EQ(typeWord, (uint32_t)rx.mtype);
	EXPECT_EQ(std::vector<uint8_t>(text, text + sizeof(text)),
		  std::vector<uint8_t>(rx.text, rx.text + n));
}

INSTANTIATE_TEST_SUITE_P(TypeWords, QueueBuffer,
			 ::testing::Values(0x00000001u, 0x05006000u, 0x7fffffffu, 0x80000000u,
					   0xff006000u, 0x00000000u));

struct Seen {
	std::atomic<int> self{ -1 };
	std::atomic<int> kernel{ -1 };
	std::atomic<bool> go{ false };
};

void recordIds(intptr_t seen, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
	       intptr_t, intptr_t)
{
	Seen *s = reinterpret_cast<Seen *>(seen);
	s->self = nqThreadIdSelf();
	s->kernel = (int)syscall(SYS_gettid);
	while (!s->go)
		nqThreadSuspend(1);
}

/*
 * A thread id is the kernel's 32-bit id, whatever the width of pthread_t;
 * operations find the thread by it while it lives and fail once it ended.
 */
TEST(ThreadRegistry, KernelIdsFindTheirThreads)
{
	constexpr int kThreads = 8;
	Seen seen[kThreads];
	int ids[kThreads];

	for (int i = 0; i < kThreads; i++) {
		ids[i] = nqThreadSpawn_joinable("ids", -1, 0, recordIds,
						reinterpret_cast<intptr_t>(&seen[i]), 0, 0, 0, 0, 0,
						0, 0, 0, 0);
		ASSERT_GT(ids[i], 0);
	}
	for (int i = 0; i < kThreads; i++) {
		while (seen[i].kernel < 0)
			nqThreadSuspend(1);
		EXPECT_EQ(ids[i], seen[i].self.load());
		EXPECT_EQ(ids[i], seen[i].kernel.load());
		int priority;
		EXPECT_EQ(0, nqThreadGetPriority(ids[i], &priority));
		for (int j = 0; j < i; j++)
			EXPECT_NE(ids[j], ids[i]);
	}
	for (int i = 0; i < kThreads; i++) {
		seen[i].go = true;
		EXPECT_EQ(0, nqThreadJoin(ids[i], nullptr));
		int priority;
		EXPECT_EQ(-1, nqThreadGetPriority(ids[i], &priority));
		EXPECT_EQ(ESRCH, nqThreadJoin(ids[i], nullptr));
	}
}

struct Arguments {
	intptr_t got[10];
	std::atomic<bool> done{ false };
};

void keepArguments(intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6,
		   intptr_t a7, intptr_t a8, intptr_t a9, intptr_t a10)
{
	Arguments *out = reinterpret_cast<Arguments *>(a1);
	const intptr_t all[10] = { a1, a2, a3, a4, a5, a6, a7, a8, a9, a10 };
	memcpy(out->got, all, sizeof(all));
	out->done = true;
}

/* All ten arguments arrive at full width: pointers and the extremes alike. */
TEST(ThreadArguments, PointersAndExtremesArriveWhole)
{
	Arguments out;
	std::vector<int> heap(4);
	int local = 0;
	const intptr_t sent[10] = {
		reinterpret_cast<intptr_t>(&out),
		reinterpret_cast<intptr_t>(heap.data()),
		reinterpret_cast<intptr_t>(&local),
		reinterpret_cast<intptr_t>(&keepArguments),
		INTPTR_MAX,
		INTPTR_MIN,
		-1,
		(intptr_t)UINT32_MAX >> 1,
		reinterpret_cast<intptr_t>(&heap.back()),
		0,
	};

	int id = nqThreadSpawn_joinable("args", -1, 0, keepArguments, sent[0], sent[1], sent[2],
					sent[3], sent[4], sent[5], sent[6], sent[7], sent[8],
					sent[9]);
	ASSERT_GT(id, 0);
	ASSERT_EQ(0, nqThreadJoin(id, nullptr));
	ASSERT_TRUE(out.done);
	EXPECT_EQ(std::vector<intptr_t>(sent, sent + 10),
		  std::vector<intptr_t>(out.got, out.got + 10));
}

} /* namespace */
