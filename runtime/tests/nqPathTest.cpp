/*
 * Tests path mapping under ZOL_ROOT, the PATH setup and System V message queue creation.
 * nqPathResolve puts ZOL_ROOT in front of absolute device paths but leaves /dev/null, /dev/tty,
 * paths under /proc and relative paths alone. An unset or empty root changes nothing. The
 * message-queue tests check that one key maps to one queue and which ids a new IPC namespace gives
 * out.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "ScopedEnv.h"
#include "nqMsgQueue.h"
#include "nqPath.h"

#include <sched.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

struct PathCase {
	const char *root; /* null: unset */
	const char *device;
	const char *host;
};

class PathResolve : public testing::TestWithParam<PathCase>
{
};

TEST_P(PathResolve, PrefixesDevicePathsOnly)
{
	const PathCase &c = GetParam();
	// Each case sets or clears ZOL_ROOT and clears it again afterwards, so no case sees another's
	// root.
	if (c.root)
		setenv("ZOL_ROOT", c.root, 1);
	else
		unsetenv("ZOL_ROOT");
	EXPECT_EQ(nqPathResolve(c.device), c.host);
	unsetenv("ZOL_ROOT");
}

// "/r/" with a trailing slash gives no double slash. /dev/tty1 and /process show that the
// exceptions match whole components, not prefixes.
INSTANTIATE_TEST_SUITE_P(Table, PathResolve,
			 testing::Values(PathCase{ nullptr, "/properties.txt", "/properties.txt" },
					 PathCase{ "", "/tmp/tib.log", "/tmp/tib.log" },
					 PathCase{ "/r", "/properties.txt", "/r/properties.txt" },
					 PathCase{ "/r/", "/var/log/threads.log",
						   "/r/var/log/threads.log" },
					 PathCase{ "/r", "/dev/mem", "/r/dev/mem" },
					 PathCase{ "/r", "/dev/null", "/dev/null" },
					 PathCase{ "/r", "/dev/tty", "/dev/tty" },
					 PathCase{ "/r", "/dev/tty1", "/r/dev/tty1" },
					 PathCase{ "/r", "/proc", "/proc" },
					 PathCase{ "/r", "/proc/sysvipc/msg", "/proc/sysvipc/msg" },
					 PathCase{ "/r", "/process", "/r/process" },
					 PathCase{ "/r", "properties.txt", "properties.txt" }));

TEST(PathSetupEnv, PutsBoardBinFirst)
{
	/* The later tests of this process find their programs on the PATH they started with. */
	ScopedEnv path("PATH", "/usr/bin:/bin");
	unsetenv("ZOL_ROOT");
	// Without ZOL_ROOT, PATH is left as it is; with it set, ZOL_ROOT/bin goes in front.
	nqPathSetupEnv();
	EXPECT_STREQ(getenv("PATH"), "/usr/bin:/bin");

	setenv("ZOL_ROOT", "/r", 1);
	nqPathSetupEnv();
	EXPECT_STREQ(getenv("PATH"), "/r/bin:/usr/bin:/bin");
	unsetenv("ZOL_ROOT");
}

TEST(MsgQueue, ReusesTheQueueOfAKey)
{
	// The pid in the low bits keeps this key apart from other test processes running at the same
	// time.
	key_t key = 0x5a000000 | getpid();
	int id = nqMsgQueueCreate(key, 0660);
	ASSERT_GE(id, 0);
	// A second create with the same key returns the existing queue's id.
	EXPECT_EQ(nqMsgQueueCreate(key, 0660), id);

	struct msqid_ds ds;
	ASSERT_EQ(msgctl(id, IPC_STAT, &ds), 0);
	EXPECT_EQ(ds.msg_perm.mode & 0777, 0660u);
	msgctl(id, IPC_RMID, nullptr);
}

/* In a fresh IPC namespace the queues get the ids of the device after boot. */
TEST(MsgQueue, DeviceIdsInAFreshNamespace)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "needs root for a new IPC namespace";

	pid_t child = fork();
	ASSERT_GE(child, 0);
	// Exit codes 2 and 3 mean the namespace or the id choice is not available, and they become a
	// skip below.
	if (child == 0) {
		if (unshare(CLONE_NEWIPC) < 0)
			_exit(2);
		/* Whether the kernel lets us choose ids at all. */
		if (access("/proc/sys/kernel/msg_next_id", W_OK) < 0)
			_exit(3);
		int ids[4];
		for (int i = 0; i < 4; i++)
			ids[i] = nqMsgQueueCreate(1000 + i, 0660);
		// The expected ids for keys 1000 to 1003 in order; creating key 1001 again must return its
		// id.
		bool ok = ids[0] == 0 && ids[1] == 32769 && ids[2] == 65538 && ids[3] == 98307;
		ok = ok && nqMsgQueueCreate(1001, 0660) == 32769;
		_exit(ok ? 0 : 1);
	}
	int status = 0;
	waitpid(child, &status, 0);
	ASSERT_TRUE(WIFEXITED(status));
	if (WEXITSTATUS(status) == 2 || WEXITSTATUS(status) == 3)
		GTEST_SKIP() << "queue ids cannot be chosen on this host";
	EXPECT_EQ(WEXITSTATUS(status), 0);
}

} /* namespace */
