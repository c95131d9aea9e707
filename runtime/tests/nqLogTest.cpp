/*
 * Tests the nqLog logger tree: named loggers with levels, printers with their own levels, and the
 * printers and levels a logger takes from a parent found by dotted name. Each printer records into
 * the shared seen vector with its own prefix, so a test can compare the exact order of deliveries.
 * SetUp and TearDown call nqLogReset and clear seen, which keeps loggers made in one test out of
 * the next. Output without printers and the nqLogList listing are checked through captured
 * standard output.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "nqLog.h"

namespace
{

// Filled by every printer below. Tests compare it as a whole, so the order of entries matters.
std::vector<std::string> seen;

void printerA(const char *message)
{
	seen.push_back(std::string("A:") + message);
}

void printerB(const char *message)
{
	seen.push_back(std::string("B:") + message);
}

// The context goes into the prefix in decimal, so a context of 0x2a shows as "C42:".
void contextPrinter(int context, const char *message)
{
	seen.push_back("C" + std::to_string(context) + ":" + message);
}

class NqLog : public testing::Test
{
protected:
	void SetUp() override
	{
		nqLogReset();
		seen.clear();
	}
	void TearDown() override { nqLogReset(); }
};

TEST_F(NqLog, LevelsOfLoggerAndPrinters)
{
	NqLogger_s *l = nqLogGetLogger("comps.nq");
	nqLogAddPrinter(l, "a", printerA);
	nqLogAddPrinter(l, "b", printerB);
	nqLogSetPrinterLevel(l, "b", NQ_LOG_ERROR);
	nqLogSetLevel(l, NQ_LOG_WARN);

	// Info is below the logger's WARN and reaches no printer. Warn passes the logger but not
	// printer b at ERROR, so only A sees it. Error reaches both printers, the newest first.
	nqInfo(l, "dropped %d", 1);
	nqWarn(l, "warned %d", 2);
	nqError(l, "failed %d", 3);

	/* Newest printer first. */
	EXPECT_EQ(seen, (std::vector<std::string>{ "A:warned 2", "B:failed 3", "A:failed 3" }));
	EXPECT_EQ(nqLogGetPrinterLevel(l, "b"), NQ_LOG_ERROR);
	// An unknown printer name gives -1, and so does a null logger below.
	EXPECT_EQ(nqLogGetPrinterLevel(l, "none"), -1);
	EXPECT_EQ(nqLogGetLevel(nullptr), -1);
}

TEST_F(NqLog, WithoutPrintersToStandardOutput)
{
	NqLogger_s *l = nqLogGetLogger("lonely");
	testing::internal::CaptureStdout();
	nqError(l, "no printer");
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "no printer\n\r\n\n");
}

TEST_F(NqLog, MessagesAreCutTo255Characters)
{
	NqLogger_s *l = nqLogGetLogger("long");
	nqLogAddPrinter(l, "a", printerA);
	nqFatal(l, "%s", std::string(300, 'x').c_str());
	ASSERT_EQ(seen.size(), 1u);
	// A 300-character argument arrives cut to 255 characters.
	EXPECT_EQ(seen[0], "A:" + std::string(255, 'x'));
}

/* Parents are found by name when a logger is made, never rewired later. */
TEST_F(NqLog, HierarchyAndPrinterPropagation)
{
	// A null name gives the root logger, which lists with the name "".
	NqLogger_s *root = nqLogGetLogger(nullptr);
	nqLogSetLevel(root, NQ_LOG_DEBUG);
	NqLogger_s *abc = nqLogGetLogger("a.b.c");
	EXPECT_EQ(nqLogGetLevel(abc), NQ_LOG_DEBUG);
	// Only a.b.c and the root exist, because the names a and a.b are not created on the way. a.b.c
	// therefore takes its level straight from the root.
	EXPECT_EQ(nqLogGetLoggerCount(), 2);
	EXPECT_STREQ(nqLogGetLoggerName(0), "a.b.c");
	EXPECT_STREQ(nqLogGetLoggerName(1), "");
	// An index past the end also gives an empty name rather than null.
	EXPECT_STREQ(nqLogGetLoggerName(2), "");

	NqLogger_s *a = nqLogGetLogger("a");
	NqLogger_s *ab = nqLogGetLogger("a.b");
	// ab.c shares "a" as text but not as a dotted component, so it is not a child of a.
	NqLogger_s *other = nqLogGetLogger("ab.c");
	EXPECT_EQ(nqLogGetLogger("a"), a);

	nqLogAddPrinter(a, "a", printerA);
	nqLogSetPrinterLevel(a, "a", NQ_LOG_WARN);
	for (NqLogger_s *l : { a, ab, abc, other })
		nqDebug(l, "%s", l == a ? "a" : l == ab ? "a.b" : l == abc ? "a.b.c" : "ab.c");
	// Only a.b and a.b.c print. The copy on a itself is at WARN and drops the debug message. The
	// descendants that already existed got printer A at the default level, and ab.c is outside the
	// tree.
	EXPECT_EQ(seen, (std::vector<std::string>{ "A:a.b", "A:a.b.c" }));

	/* Descendants that existed keep level 5; a new one copies the parent's 3. */
	EXPECT_EQ(nqLogGetPrinterLevel(ab, "a"), NQ_LOG_DEBUG);
	// A new logger copies its parent's printers together with their levels: a.b.d gets DEBUG from
	// a.b, and a.x gets WARN from a.
	NqLogger_s *abd = nqLogGetLogger("a.b.d");
	NqLogger_s *ax = nqLogGetLogger("a.x");
	EXPECT_EQ(nqLogGetPrinterLevel(abd, "a"), NQ_LOG_DEBUG);
	EXPECT_EQ(nqLogGetPrinterLevel(ax, "a"), NQ_LOG_WARN);

	// Removing the printer from a removes the copies in every descendant, old or new, so not even
	// errors reach a printer.
	nqLogRemovePrinter(a, "a");
	seen.clear();
	for (NqLogger_s *l : { a, ab, abc, abd, ax })
		nqError(l, "gone");
	EXPECT_TRUE(seen.empty());
}

TEST_F(NqLog, InheritedPrintersInReverseOrder)
{
	NqLogger_s *p = nqLogGetLogger("p");
	nqLogAddPrinter(p, "a", printerA);
	nqLogAddContextPrinter(p, "c", 0x2a, contextPrinter);
	nqError(p, "m");
	EXPECT_EQ(seen, (std::vector<std::string>{ "C42:m", "A:m" }));

	seen.clear();
	// The child copies p's printers in reverse, so its delivery order is the opposite of p's.
	NqLogger_s *child = nqLogGetLogger("p.child");
	nqError(child, "m");
	EXPECT_EQ(seen, (std::vector<std::string>{ "A:m", "C42:m" }));

	EXPECT_EQ(nqLogGetContextPrinterLevel(child, "c", 0x2a), NQ_LOG_DEBUG);
	// A context printer is found by name and context together, so the same name with context 1 is
	// not found.
	EXPECT_EQ(nqLogGetContextPrinterLevel(child, "c", 1), -1);
	// Removing the context printer from the parent also takes away the child's copy.
	nqLogRemoveContextPrinter(p, "c", 0x2a);
	seen.clear();
	nqError(child, "m");
	EXPECT_EQ(seen, (std::vector<std::string>{ "A:m" }));
}

TEST_F(NqLog, ListShowsLoggersAndPrinters)
{
	NqLogger_s *l = nqLogGetLogger("comps.nq");
	nqLogAddPrinter(l, "Log2TmpFile", printerA);
	nqLogAddContextPrinter(l, "ctx", 0xbeef, contextPrinter);
	testing::internal::CaptureStdout();
	nqLogList();
	// Loggers are listed newest first, each with its level and then its printers, newest first. A
	// context printer's name shows its context in hex, so 0xbeef appears as "beef".
	EXPECT_EQ(testing::internal::GetCapturedStdout(),
		  " - 'comps.nq' level = 4  -- 'ctx beef' level = 5 -- 'Log2TmpFile' level = 5\n"
		  " - '' level = 4 \n");
}

} /* namespace */
