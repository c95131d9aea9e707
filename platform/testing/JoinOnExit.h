/*
 * Joins a test's thread on every way out of its scope.  A failed assertion
 * returns early; a std::thread still joinable then would end the whole test
 * program (std::terminate) instead of failing the one test.
 */
#ifndef ZOL_TESTING_JOIN_ON_EXIT_H
#define ZOL_TESTING_JOIN_ON_EXIT_H

#include <thread>

template <typename Wake>
class JoinOnExit
{
public:
	/*
	 * `wake` runs before the join when the test did not join the thread
	 * itself: it lets a thread that still waits for the test go.
	 */
	JoinOnExit(std::thread &thread, Wake wake) : thread_(thread), wake_(wake) {}
	~JoinOnExit()
	{
		if (thread_.joinable()) {
			wake_();
			thread_.join();
		}
	}

	JoinOnExit(const JoinOnExit &) = delete;
	JoinOnExit &operator=(const JoinOnExit &) = delete;

private:
	std::thread &thread_;
	Wake wake_;
};

#endif /* ZOL_TESTING_JOIN_ON_EXIT_H */
