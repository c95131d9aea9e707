/* ctrld: the system controller daemon. */
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CNqProperty.h"
#include "nqLog.h"
#include "nqPath.h"
#include "nqThread.h"
#include "sysinit.h"
#include "zollog.h"

static bool mainContinue = true;

static void usage()
{
	fputs("Usage: ctrld [--daemon|--nodaemon|--help|-h]\n", stderr);
}

static void sig_child(int) {}

/*
 * With 0, 1 and 2 closed, the next files opened would take them and every
 * stray print of the libraries would land in a log or a reply FIFO.
 */
static void reopenStdio()
{
	for (int fd = 0; fd < 3; fd++) {
		int nfd = open("/dev/null", O_RDWR);
		if (nfd >= 0 && nfd != fd) {
			dup2(nfd, fd);
			close(nfd);
		}
	}
}

static void tib_daemon_start(bool handleChildren)
{
	if (getppid() != 1) {
		signal(SIGTTOU, SIG_IGN);
		signal(SIGTTIN, SIG_IGN);
		signal(SIGTSTP, SIG_IGN);

		pid_t pid = fork();
		if (pid < 0)
			fputs("can't fork first child\n", stderr);
		else if (pid > 0)
			exit(0);

		if (setsid() < 0) {
			fputs("can't set session id\n", stderr);
			exit(0);
		}

		int fd = open("/dev/tty", O_RDWR | O_CLOEXEC);
		if (fd >= 0) {
			ioctl(fd, TIOCNOTTY, nullptr);
			close(fd);
		}
	}

	/*
	 * The transient log's file goes through its owner: closed behind its
	 * back, its number would be closed again later, by then the stream
	 * log's or a task FIFO's.
	 */
	zol::closelog();
	for (int fd = 0; fd < 256; fd++)
		close(fd);
	reopenStdio();
	errno = 0;
	umask(0);

	if (handleChildren) {
		struct sigaction sa;
		memset(&sa, 0, sizeof(sa));
		sa.sa_handler = sig_child;
		sigemptyset(&sa.sa_mask);
		sigaction(SIGCHLD, &sa, nullptr);
	}
}

static void TibLoggerPrint(const char *line)
{
	zol::log << line << zol::endl;
}

int main(int argc, char **argv)
{
	/* A log made by redirection shows each line when it happens. */
	setvbuf(stdout, nullptr, _IOLBF, 0);

	if (argc > 1) {
		const char *arg = argv[1];
		if (!strcmp(arg, "--daemon")) {
			tib_daemon_start(true);
		} else if (!strcmp(arg, "--nodaemon") || arg[0] == '\0') {
			/* stays in the foreground */
		} else {
			usage();
			return 0;
		}
	} else {
		tib_daemon_start(true);
	}

	nqPathSetupEnv();

	zol::initlog("/tmp/tib.log");
	zol::log << zol::enable << "start of tib" << zol::endl;

	CNqProperty::getInstance("/properties.txt");

	NqLogger_s *root = nqLogGetLogger(nullptr);
	nqLogAddPrinter(root, "Log2TmpFile", TibLoggerPrint);
	nqLogSetPrinterLevel(root, "Log2TmpFile", 4);

	sysinit(root);

	while (mainContinue)
		nqThreadSuspend(1000);

	systerm();
	return 0;
}
