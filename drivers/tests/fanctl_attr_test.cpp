// The fan controller's attribute texts and its retried transfer, against a
// chip model that can be absent or fail a number of attempts, and a clock
// that only the 1 ms sleeps move.
#include <cerrno>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fanctl_host.h"

namespace
{

// attempt is one try of a transfer; it fails while the chip is absent or while failures is above
// zero.
struct ChipModel : fanctl_data {
	bool attempt(bool write, uint8_t r, uint8_t *buf, int len) override;

	uint8_t reg[256] = {};
	bool present = true;
	int failures = 0; // attempts that fail before one gets through
	int attempts = 0;
	// Bytes of writes that got through, one pair per byte.
	std::vector<std::pair<int, int>> writes;
};

bool ChipModel::attempt(bool write, uint8_t r, uint8_t *buf, int len)
{
	attempts++;
	if (!present)
		return false;
	// Checked after attempts is bumped, so every try counts, failed ones included.
	if (failures > 0) {
		failures--;
		return false;
	}
	for (int i = 0; i < len; i++) {
		if (write) {
			reg[r + i] = buf[i];
			writes.emplace_back(r + i, buf[i]);
		} else {
			buf[i] = reg[r + i];
		}
	}
	return true;
}

// Shared by all tests; SetUp sets it to 1000 and each transfer case sets its own start.
unsigned long &clockMs = fanctlHostClock();

using Show = int (*)(fanctl_data *, u8, char *, size_t);
using Store = void (*)(fanctl_data *, u8, const char *);

std::string show(Show fn, fanctl_data &chip, u8 reg)
{
	char page[4096];
	int n = fn(&chip, reg, page, sizeof(page));
	// A zero or negative return gives an empty string rather than a bad length.
	return std::string(page, n > 0 ? n : 0);
}

class FanctlAttributes : public testing::Test
{
protected:
	void SetUp() override { clockMs = 1000; }
	ChipModel chip;
};

TEST_F(FanctlAttributes, ShowsTheRegisterByte)
{
	struct Case {
		const char *attribute;
		Show fn;
		u8 reg;
		u8 value;
		const char *text;
	} cases[] = {
		{ "temperature", lm96163_show_decimal, 0x00, 0, "0\n" },
		{ "temperature", lm96163_show_decimal, 0x00, 41, "41\n" },
		{ "setpoint", lm96163_show_decimal, 0x05, 255, "255\n" },
		{ "speed", lm96163_show_speed, 0x4c, 24, "24\n" },
		{ "speed", lm96163_show_speed, 0x4c, 63, "63\n" },
		{ "speed", lm96163_show_speed, 0x4c, 64, "63\n" },
		{ "speed", lm96163_show_speed, 0x4c, 255, "63\n" },
		{ "tachcount_lsb", lm96163_show_hex, 0x46, 0x0a, "0x0A\n" },
		{ "tachcount_msb", lm96163_show_hex, 0x47, 0x00, "0x00\n" },
		{ "reg16", lm96163_show_hex, 0x16, 0xbf, "0xBF\n" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(c.attribute) + " " + c.text);
		chip.reg[c.reg] = c.value;
		chip.attempts = 0;
		EXPECT_EQ(show(c.fn, chip, c.reg), c.text);
		// With the chip answering, each show reads its register in a single attempt; speed caps at
		// 63.
		EXPECT_EQ(chip.attempts, 1);
	}
}

TEST_F(FanctlAttributes, WritesWhatTheTextGives)
{
	struct Case {
		const char *attribute;
		Store fn;
		u8 reg;
		const char *text;
		u8 written;
	} cases[] = {
		{ "setpoint", lm96163_store_decimal, 0x05, "69", 0x45 },
		{ "setpoint", lm96163_store_decimal, 0x05, "69\n", 0x45 },
		{ "setpoint", lm96163_store_decimal, 0x05, "0x20", 0 },
		{ "setpoint", lm96163_store_decimal, 0x05, "", 0 },
		{ "setpoint", lm96163_store_decimal, 0x05, "-5", 0 },
		{ "setpoint", lm96163_store_decimal, 0x05, "300", 44 },
		{ "speed", lm96163_store_speed, 0x4c, "24", 24 },
		{ "speed", lm96163_store_speed, 0x4c, "63\n", 63 },
		{ "speed", lm96163_store_speed, 0x4c, "64", 63 },
		{ "speed", lm96163_store_speed, 0x4c, "100", 63 },
		{ "speed", lm96163_store_speed, 0x4c, "300", 44 },
		{ "reg16", lm96163_store_hex, 0x16, "0xBF", 0xbf },
		{ "reg16", lm96163_store_hex, 0x16, "bf\n", 0xbf },
		{ "reg16", lm96163_store_hex, 0x16, "0x1ff", 0xff },
		{ "reg16", lm96163_store_hex, 0x16, "zz", 0 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(c.attribute) + " \"" + c.text + "\"");
		chip.writes.clear();
		// Each store writes one byte: unparsable text writes 0, numbers are cut to 8 bits (300
		// gives 44), and speed caps at 63 only after that cut, so 100 writes 63 but 300 writes 44.
		c.fn(&chip, c.reg, c.text);
		EXPECT_EQ(chip.writes, (std::vector<std::pair<int, int>>{ { c.reg, c.written } }));
	}
}

TEST_F(FanctlAttributes, AnAbsentChipShowsThePresetAfterTheTimeOut)
{
	struct Case {
		const char *attribute;
		Show fn;
		u8 reg;
		const char *text;
	} cases[] = {
		{ "temperature", lm96163_show_decimal, 0x00, "255\n" },
		{ "setpoint", lm96163_show_decimal, 0x05, "255\n" },
		{ "speed", lm96163_show_speed, 0x4c, "63\n" },
		{ "reg30", lm96163_show_hex, 0x30, "0xAA\n" },
		{ "tachcount_lsb", lm96163_show_hex, 0x46, "0xAA\n" },
	};
	chip.present = false;
	for (const Case &c : cases) {
		SCOPED_TRACE(c.attribute);
		unsigned long start = clockMs;
		chip.attempts = 0;
		EXPECT_EQ(show(c.fn, chip, c.reg), c.text);
		// An absent chip takes 11 attempts over 11 ms for each attribute before the preset text is
		// shown.
		EXPECT_EQ(chip.attempts, 11);
		EXPECT_EQ(clockMs - start, 11u);
	}

	unsigned long start = clockMs;
	lm96163_store_speed(&chip, 0x4c, "24");
	EXPECT_EQ(clockMs - start, 11u);
	// A store to an absent chip spends the same 11 ms and writes nothing.
	EXPECT_TRUE(chip.writes.empty());
}

TEST(FanctlTransfer, RetriesUntilTheTimeOut)
{
	struct Case {
		const char *what;
		unsigned long clock;
		unsigned int timeoutMs;
		bool present;
		int failures;
		int result;
		int attempts;
		unsigned long elapsed;
	} cases[] = {
		{ "first attempt", 5, 10, true, 0, 1, 1, 0 },
		{ "fourth attempt", 5, 10, true, 3, 1, 4, 3 },
		{ "attempt at the deadline", 5, 10, true, 10, 1, 11, 10 },
		{ "one failure too many", 5, 10, true, 11, -ETIMEDOUT, 11, 11 },
		{ "no time at all", 5, 0, false, 0, -ETIMEDOUT, 1, 1 },
		{ "clock wraps", ULONG_MAX - 4, 10, false, 0, -ETIMEDOUT, 11, 11 },
	};
	// With a 10 ms time-out, attempts run at 0 to 10 ms elapsed, 11 in all. Ten failures still
	// succeed on the last at 10 ms, and eleven end in -ETIMEDOUT after one more sleep, at 11 ms. A
	// zero time-out still makes one attempt, and a clock that wraps past ULONG_MAX gives the same
	// count, as elapsed time is an unsigned difference.
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		ChipModel chip;
		chip.present = c.present;
		chip.failures = c.failures;
		chip.reg[0x4c] = 33;
		clockMs = c.clock;
		u8 byte = 0;
		EXPECT_EQ(lm96163_transfer(&chip, 0, 0x4c, &byte, 1, c.timeoutMs), c.result);
		EXPECT_EQ(chip.attempts, c.attempts);
		EXPECT_EQ(clockMs - c.clock, c.elapsed);
		// The byte stays 0 unless the read got through.
		EXPECT_EQ(byte, c.result == 1 ? 33 : 0);
	}
}

} // namespace
