/*
 * zolsh as a process, its input from a pipe: reading and splitting of
 * lines, the help texts, exit and end of input, the single-instance lock.
 */
#include <gtest/gtest.h>

#include <string>
#include <sys/ipc.h>
#include <sys/msg.h>

#include "ZolshHarness.h"

namespace
{

// What one console run left behind: standard output, which holds the prompts and the
// not-implemented notices, standard error, which holds help texts, command results and errors, and
// the exit status.
struct Session {
	std::string out;
	std::string err;
	int status;
};

// Rules of 61 characters: the hash rule opens and closes both help forms, and the dash rule frames
// the help of a single command and opens each entry of the long form.
const std::string kHash(61, '#');
const std::string kDash(61, '-');

const char *const kShortHelp = "  audio-source     - <digital|analog|status|?>\n"
			       "  exit             - exits the cli application\n"
			       "  factory          - <config|firmware>\n"
			       "  fan              - get/set fan configuration\n"
			       "  help             - [<command>|long]\n"
			       "  log              - enable/disable logging\n"
			       "  mac              - get/set the mac address\n"
			       "  reboot           - resets/(warm-boots) the device\n"
			       "  serialnum        - get/set the serial number\n"
			       "  snap             - <slot> [<scale>]\n"
			       "  stream           - <start|stop|status|?> [audio|video|both]\n"
			       "  temperature      - get/set temperature configuration\n"
			       "  version          - displays the firmware version\n"
			       "  video-format     - "
			       "<hdmi|dvi|wxga|xga|svga|vga|component|svideo|composite|status|?>\n"
			       "  video-resolution - <HxV@R|status|?>\n"
			       "  vlan             - <on|off>\n";

// The short help as printed: the command table between two hash rules.
std::string shortHelp()
{
	return kHash + "\n" + kShortHelp + kHash + "\n";
}

// A run prompts once before each read, including the read that meets end of input, so k lines give
// k+1 prompts; one empty line, for example, expects prompts(2).
std::string prompts(int n)
{
	std::string text;
	for (int i = 0; i < n; i++)
		text += "zolsh> ";
	return text;
}

class ZolshLines : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// A private IPC namespace per test keeps the fixed-key queue lookups and the
		// single-console check from seeing the queues of other tests.
		ASSERT_TRUE(enterFreshIpcNamespace());
		ASSERT_TRUE(board_.ok());
	}

	// A new console for each input keeps any case from inheriting state from another; EXPECT_TRUE
	// is used instead of ASSERT_TRUE because a gtest fatal assertion cannot be used in a function
	// that returns a value.
	Session run(const std::string &input)
	{
		ZolshProcess zolsh(board_);
		Session s;
		EXPECT_TRUE(zolsh.start());
		zolsh.send(input);
		s.status = zolsh.finish();
		s.out = zolsh.out();
		s.err = zolsh.err();
		return s;
	}

	BoardRoot board_;
};

TEST_F(ZolshLines, ReadingAndSplitting)
{
	// Worked limits: "version" is 7 characters, so 120 blanks make 127 and are accepted with or
	// without a final newline, while 121 make 128 and only that line is refused; a 307-character
	// line is dropped whole, so the "version" at its tail never runs.
	struct Case {
		const char *name;
		std::string input;
		std::string out;
		std::string err;
	} cases[] = {
		{ "end of input at once", "", prompts(1), "" },
		{ "empty line", "\n", prompts(2), "" },
		{ "blanks and tabs only", " \t \t\n", prompts(2), "" },
		{ "delimiters around a word", " \thelp\t  \n", prompts(2), shortHelp() },
		{ "case is kept", "Help\n", "zolsh> command: [Help] is not implemented \nzolsh> ",
		  "" },
		{ "control characters are word characters", "\x01version\n",
		  "zolsh> command: [\x01version] is not implemented \nzolsh> ", "" },
		{ "last line without a newline", "version", prompts(2),
		  "firmware version: v2.1.112\n" },
		{ "127 characters", "version" + std::string(120, ' ') + "\n", prompts(2),
		  "firmware version: v2.1.112\n" },
		{ "127 characters at the end of input", "version" + std::string(120, '\t'),
		  prompts(2), "firmware version: v2.1.112\n" },
		{ "128 characters: refused, the console goes on",
		  "version" + std::string(121, ' ') + "\nversion\n", prompts(3),
		  "error: line too long (at most 127 characters)\nfirmware version: v2.1.112\n" },
		{ "a long line is dropped whole", std::string(300, 'x') + "version\nversion\n",
		  prompts(3),
		  "error: line too long (at most 127 characters)\nfirmware version: v2.1.112\n" },
		{ "lines run in turn", "version\n\nnosuch a b\nversion\n",
		  "zolsh> zolsh> zolsh> command: [nosuch] is not implemented \nzolsh> zolsh> ",
		  "firmware version: v2.1.112\nfirmware version: v2.1.112\n" },
	};

	// Each case runs in its own process and must end with status 0, even after a refused line.
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		Session s = run(c.input);
		EXPECT_EQ(s.status, 0);
		EXPECT_EQ(s.out, c.out);
		EXPECT_EQ(s.err, c.err);
	}
}

TEST_F(ZolshLines, HelpForms)
{
	const std::string exitHelp = kDash + "\nexit:\n\n" +
				     "  syntax:  exit\n\n  description:\n"
				     "    Exits this CLI application.\n\n  example:\n"
				     "    zolsh> exit \n\n" +
				     kDash + "\n";

	// Only the exact word long selects the long form; an unknown command or "Long" falls back to
	// the short help, and words after a command name are ignored.
	struct Case {
		const char *input;
		std::string err;
	} exact[] = {
		{ "help\n", shortHelp() },
		{ "help nosuch\n", shortHelp() },
		{ "help Long\n", shortHelp() },
		{ "help exit\n", exitHelp },
		{ "help exit more words\n", exitHelp },
	};
	for (const Case &c : exact) {
		SCOPED_TRACE(c.input);
		Session s = run(c.input);
		EXPECT_EQ(s.err, c.err);
		EXPECT_EQ(s.out, prompts(2));
	}

	Session help = run("help help\n");
	// kDash.size() + 8 covers the rule plus the eight characters of a newline, "help:" and two
	// more newlines.
	EXPECT_EQ(help.err.substr(0, kDash.size() + 8), kDash + "\nhelp:\n\n");
	EXPECT_NE(
		help.err.find("    zolsh> help long   ### displays the long  form of help for all "
			      "the commands\n"),
		std::string::npos);

	for (const char *input : { "help long\n", "help long extra\n" }) {
		SCOPED_TRACE(input);
		Session s = run(input);
		const std::string &err = s.err;
		/* The first entry follows an empty line, every later one a dash line. */
		EXPECT_EQ(err.rfind(kHash + "\n\naudio-source:\n\n  syntax:  audio-source", 0), 0u);
		// The entry before exit is followed by two empty lines and then its rule.
		EXPECT_NE(err.find("\n\n\n" + kDash + "\nexit:\n\n  syntax:  exit\n"),
			  std::string::npos);
		EXPECT_NE(err.find(kDash + "\nvlan:\n\n  syntax:  vlan <on|off>\n"),
			  std::string::npos);
		const std::string end = "    zolsh> vlan off \n\n" + kHash + "\n";
		// Guards the substr below, which throws std::out_of_range if err is shorter than the
		// expected ending.
		ASSERT_GT(err.size(), end.size());
		EXPECT_EQ(err.substr(err.size() - end.size()), end);
		size_t entries = 0;
		for (size_t pos = err.find(kDash); pos != std::string::npos;
		     pos = err.find(kDash, pos + 1))
			entries++;
		// Sixteen commands are listed and only the first has no dash rule ahead of it, so 15 rules
		// are expected.
		EXPECT_EQ(entries, 15u);
	}
}

TEST_F(ZolshLines, ExitAndEndOfInputCleanUp)
{
	// Covers both ways out: an exit line, after which the version line must not run, and end of
	// input with nothing typed.
	for (const char *input : { "exit now\nversion\n", "" }) {
		SCOPED_TRACE(input);
		ZolshProcess zolsh(board_);
		ASSERT_TRUE(zolsh.start());

		/* The console's queue is the only one in this namespace. */
		int queue = msgget(153191, 0);
		ASSERT_GE(queue, 0);
		std::string fifo = "/tmp/tCliAppTask." + std::to_string(queue);
		EXPECT_TRUE(board_.exists(fifo));

		zolsh.send(input);
		EXPECT_EQ(zolsh.finish(), 0);
		if (*input) {
			EXPECT_EQ(zolsh.err(), "zolsh: exiting...\n");
			EXPECT_EQ(zolsh.out(), prompts(1));
		}
		// Both the FIFO and the queue must be gone once the process has ended.
		EXPECT_FALSE(board_.exists(fifo));
		EXPECT_LT(msgget(153191, 0), 0);
	}
}

TEST_F(ZolshLines, SecondConsoleRefused)
{
	ZolshProcess first(board_);
	ASSERT_TRUE(first.start());
	first.send("version\n");
	// Waiting for the second prompt makes sure the first console has started and answered a line
	// before the second one tries to start.
	ASSERT_TRUE(first.waitPrompts(2));

	BoardRoot &board = board_;
	std::string log = board.read("/tmp/cli.log");
	ASSERT_NE(log.find("start of cli"), std::string::npos);

	/* A second console on the same device. */
	ZolshProcess second(board_, "second");
	ASSERT_TRUE(second.start(false));
	EXPECT_EQ(second.finish(), 1);
	EXPECT_NE(second.err().find("zolsh: another console is already running\n"),
		  std::string::npos);

	/* The first console's log and session are untouched. */
	EXPECT_EQ(board.read("/tmp/cli.log").rfind(log, 0), 0u);
	// The first console still answers, so the refused start left its session running.
	first.send("version\n");
	EXPECT_EQ(first.finish(), 0);
}

} /* namespace */
