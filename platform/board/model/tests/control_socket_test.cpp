/*
 * The model's control socket as it comes into being.  The mode a socket
 * gets at bind is the one it has until someone changes it; a chmod after
 * bind leaves a moment in which anyone may connect.  With every chmod of
 * the process refused, the socket shows the mode it was born with.
 */
#include <gtest/gtest.h>

#include <errno.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>

#include "BoardModel.h"
#include "ControlServer.h"

namespace
{

#if defined(__x86_64__)
/* From here on every chmod of this process fails and changes nothing. */
bool refuseChmod()
{
	const unsigned kFchmodat2 = 452;
	sock_filter filter[] = {
		BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
		BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
		BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
		BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
		BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_chmod, 4, 0),
		BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmod, 3, 0),
		BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmodat, 2, 0),
		BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kFchmodat2, 1, 0),
		BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
		BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
	};
	sock_fprog program = { sizeof(filter) / sizeof(filter[0]), filter };
	return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
	       prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}
#endif

TEST(ControlSocket, IsBornWithItsMode)
{
#if !defined(__x86_64__)
	GTEST_SKIP() << "the chmod filter is written for x86-64";
#else
	char tmpl[] = "/tmp/boardcontrol.XXXXXX";
	ASSERT_NE(nullptr, mkdtemp(tmpl));
	std::string dir = tmpl;
	std::string path = dir + "/board-model.sock";

	/* In a child of its own: the filter cannot be taken off again. */
	EXPECT_EXIT(
		{
			umask(0);
			if (!refuseChmod()) {
				perror("seccomp");
				_exit(2);
			}
			std::mutex lock;
			BoardModel model([] { return 0.0; }, dir + "/kern.log");
			ControlServer server(model, lock);
			struct stat st;
			if (!server.listen(path) || stat(path.c_str(), &st) != 0)
				_exit(3);
			fprintf(stderr, "socket mode %o\n", st.st_mode & 0777);
			_exit(0);
		},
		::testing::ExitedWithCode(0), "socket mode 660\n");

	std::error_code ec;
	std::filesystem::remove_all(dir, ec);
#endif
}

} /* namespace */
