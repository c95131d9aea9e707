/*
 * How much more time a bound of a test allows in the build it runs in.
 * The thread checker's build runs the media chains several times slower
 * than the plain build, and slower still beside other tests on a busy
 * host; a test that waits for the system with a real-time bound
 * multiplies its plain bound by this factor.  The address checker's build
 * keeps the plain bounds.
 */
#ifndef ZOL_TESTING_CHECKED_BUILD_H
#define ZOL_TESTING_CHECKED_BUILD_H

#ifdef ZOL_SANITIZE_THREAD
constexpr int kCheckedScale = 6;
#else
constexpr int kCheckedScale = 1;
#endif

#endif /* ZOL_TESTING_CHECKED_BUILD_H */
