#include <gtest/gtest.h>
#include <limits.h>

#include "nqTimeDiff.h"

namespace
{

struct DiffCase {
	NqTime_s a;
	NqTime_s b;
	int ms;
};

class TimeDiff : public testing::TestWithParam<DiffCase>
{
};

TEST_P(TimeDiff, Milliseconds)
{
	const DiffCase &c = GetParam();
	EXPECT_EQ(nqDiffTime(c.a, c.b), c.ms);
}

INSTANTIATE_TEST_SUITE_P(Table, TimeDiff,
			 testing::Values(
				 /* The borrow across a second. */
				 DiffCase{ { 5, 900000000 }, { 6, 100000000 }, 200 },
				 DiffCase{ { 1, 0 }, { 3, 500000000 }, 2500 },
				 DiffCase{ { 7, 1000 }, { 7, 1000 }, 0 },
				 /* Earlier by whole seconds: 0. */
				 DiffCase{ { 6, 100000000 }, { 5, 900000000 }, 0 },
				 /* Earlier within the same second: the signed difference. */
				 DiffCase{ { 5, 900000000 }, { 5, 100000000 }, -800 },
				 /* Beyond an int of milliseconds. */
				 DiffCase{ { 0, 0 }, { 4000000000u, 0 }, INT_MAX }));

} /* namespace */
