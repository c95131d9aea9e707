/*
 * Tests the network helpers: parsing dotted IPv4 text into network byte order, formatting it back,
 * reading the host name into a bounded buffer, and resolving names. Lookups against a chosen hosts
 * file run in a forked child that unshares its mount and network namespaces and bind-mounts the
 * test's /etc files over the real ones. The parent and the other tests keep the system
 * configuration. Where namespaces are not allowed, those cases are skipped.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempRoot.h"
#include "nqNet.h"

namespace
{

struct AddrCase {
	const char *text;
	// The address as a host-order number, or 0 for text that must be rejected.
	uint32_t hostOrder;
};

class InetAddr : public testing::TestWithParam<AddrCase>
{
};

TEST_P(InetAddr, NetworkByteOrderOrZero)
{
	const AddrCase &c = GetParam();
	EXPECT_EQ(nqInetAddr(c.text), htonl(c.hostOrder)) << (c.text ? c.text : "null");
}

// Non-numeric text, empty text, three parts, an octet above 255, trailing characters and null all
// give 0.
INSTANTIATE_TEST_SUITE_P(Table, InetAddr,
			 testing::Values(AddrCase{ "10.0.0.1", 0x0A000001 },
					 AddrCase{ "127.0.0.1", 0x7F000001 },
					 AddrCase{ "169.254.11.12", 0xA9FE0B0C },
					 AddrCase{ "255.255.255.255", 0xFFFFFFFF },
					 AddrCase{ "no address", 0 }, AddrCase{ "", 0 },
					 AddrCase{ "10.0.0", 0 }, AddrCase{ "256.0.0.1", 0 },
					 AddrCase{ "10.0.0.1x", 0 }, AddrCase{ nullptr, 0 }));

TEST(InetNtoa, WritesTheDottedText)
{
	const char *texts[] = { "0.0.0.0", "10.0.0.1", "169.254.11.12", "255.255.255.255" };
	for (const char *text : texts) {
		/* A guard byte after the room the address may take. */
		char buf[NQ_INET_ADDR_SIZE + 1];
		buf[NQ_INET_ADDR_SIZE] = '#';
		EXPECT_EQ(nqInetNtoa(nqInetAddr(text), buf), buf);
		EXPECT_STREQ(buf, text);
		EXPECT_EQ(buf[NQ_INET_ADDR_SIZE], '#');
	}
	// A null buffer gives null back.
	EXPECT_EQ(nqInetNtoa(htonl(0x0A000001), nullptr), nullptr);
}

TEST(HostName, TerminatedWithinTheBuffer)
{
	char expected[256] = {};
	// Leaving one byte unused keeps expected terminated even if the name fills the rest.
	ASSERT_EQ(gethostname(expected, sizeof(expected) - 1), 0);
	char buf[256];
	EXPECT_EQ(nqGetHostName(buf, sizeof(buf)), 0);
	EXPECT_STREQ(buf, expected);

	// A two-byte buffer must end in a terminator even when the name is longer.
	char small[2] = { '#', '#' };
	nqGetHostName(small, sizeof(small));
	EXPECT_EQ(small[1], '\0');
	EXPECT_EQ(nqGetHostName(nullptr, 8), -1);
	EXPECT_EQ(nqGetHostName(buf, 0), -1);
}

TEST(HostByName, Localhost)
{
	EXPECT_EQ(nqGetHostByName("localhost"), htonl(INADDR_LOOPBACK));
	EXPECT_EQ(nqGetHostByName(nullptr), 0u);
}

struct HostsCase {
	const char *name;
	const char *hosts; /* the whole /etc/hosts */
	const char *lookup;
	const char *address; /* null: not found */
};

class HostByNameHosts : public testing::TestWithParam<HostsCase>
{
};

/*
 * Looks `lookup` up in a child with its own mount and network namespaces,
 * where our own hosts file is the only source; the exit code is 0 when the
 * result is `expected`, 77 when the namespaces cannot be had.
 */
int lookUpInChild(const TempRoot &root, const HostsCase &c)
{
	// The hosts file under test, a host.conf with "multi on" so one name may carry several
	// addresses, and an nsswitch.conf that limits host lookups to files.
	root.write("/etc/hosts", c.hosts);
	root.write("/etc/host.conf", "multi on\n");
	root.write("/etc/nsswitch.conf", "hosts: files\n");

	pid_t pid = fork();
	if (pid == 0) {
		if (unshare(CLONE_NEWNS | CLONE_NEWNET) < 0)
			_exit(77);
		// Making the mounts private keeps the bind mounts below from reaching the parent's
		// namespace.
		mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
		for (const char *file : { "/etc/hosts", "/etc/host.conf", "/etc/nsswitch.conf" }) {
			if (mount(root.path(file).c_str(), file, nullptr, MS_BIND, nullptr) < 0)
				_exit(77);
		}
		uint32_t expected = c.address ? nqInetAddr(c.address) : 0;
		// _exit leaves the child without running the parent's test cleanup.
		_exit(nqGetHostByName(c.lookup) == expected ? 0 : 1);
	}
	int status = 0;
	// A failed fork or wait, or a child ended by a signal, gives -1, which fails the test.
	if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
		return -1;
	return WEXITSTATUS(status);
}

TEST_P(HostByNameHosts, FirstAddressUnlessLoopbackWithAnother)
{
	TempRoot root;
	std::filesystem::create_directories(root.path("/etc"));
	int rc = lookUpInChild(root, GetParam());
	if (rc == 77)
		GTEST_SKIP() << "no private mount and network namespaces here";
	EXPECT_EQ(rc, 0);
}

INSTANTIATE_TEST_SUITE_P(
	Table, HostByNameHosts,
	testing::Values(HostsCase{ "LoopbackFirst", "127.0.0.1 twohomes\n10.1.2.3 twohomes\n",
				   "twohomes", "10.1.2.3" },
			HostsCase{ "OtherFirst", "10.1.2.3 twohomes\n127.0.0.1 twohomes\n",
				   "twohomes", "10.1.2.3" },
			HostsCase{ "LoopbackOnly", "127.0.0.1 solo\n", "solo", "127.0.0.1" },
			HostsCase{ "SingleAddress", "10.9.8.7 unit\n", "unit", "10.9.8.7" },
			HostsCase{ "Unknown", "127.0.0.1 localhost\n", "nowhere", nullptr }),
	[](const testing::TestParamInfo<HostsCase> &info) { return info.param.name; });

} /* namespace */
