/*
 * Tests that run the system's processes use fixed ports, the device's
 * queue ids and mounts of their own; outside namespaces of their own those
 * are the host's, so such a test there would check nothing and disturb
 * the host.  nsrun gives a command fresh network, IPC and mount namespaces.
 */
#ifndef ZOL_TESTING_FRESH_NAMESPACES_H
#define ZOL_TESTING_FRESH_NAMESPACES_H

/* What a test that is not in them says when it fails. */
constexpr const char *kNeedsFreshNamespaces =
	"needs fresh namespaces: run under platform/testing/nsrun";

/*
 * True when this process's network, IPC and mount namespaces were made
 * for it: each is one that a process it descends from (the test runner,
 * the shell, the first process) is not in.
 */
bool inFreshNamespaces();

#endif /* ZOL_TESTING_FRESH_NAMESPACES_H */
