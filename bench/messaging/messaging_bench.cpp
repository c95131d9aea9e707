/*
 * One synchronous request and reply between two processes: through the
 * task framework (GetVideoFormatReqMsg into the peer task's queue, the
 * 20-byte reply image into "/tmp/tCliAppTask.%d"), and as a bare
 * msgsnd/msgrcv plus FIFO ping-pong of the same sizes, the peer opening
 * and closing the FIFO per reply as the tasks do.  Both peers run in
 * the same forked process; the run ends with the ratio of the two.
 */
#include <benchmark/benchmark.h>
#include <errno.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/msg.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "CommObj.h"
#include "GetVideoFormatReqMsg.h"
#include "GetVideoFormatRespMsg.h"
#include "MsgDispatch.h"
#include "MsgWire.h"
#include "nqThread.h"

namespace
{

/* Both peers run at the priority of the controller's tasks. */
constexpr int kPriority = 50;
constexpr int kStack = 64000;
constexpr int kRequestText = 16;
constexpr int kReplyImage = 20;

struct Peer {
	uint32_t taskId;
	int bareQueue;
};

Peer peer;
CommObj *client;
int bareFifo = -1;
std::string root;

struct QueueMsg {
	long mtype;
	uint8_t text[64];
};

int answerFormat(CommObj *receiver, MsgObj &msg)
{
	auto *reply = new GetVideoFormatRespMsg(receiver->GetTaskId(), msg.GetSrcTid(), 0);
	reply->SetFormat(9);
	if (msg.IsSyncMsg())
		reply->SetSync();
	if (msg.IsRemoteMsg())
		reply->SetRemote();
	reply->Send();
	return 0;
}

/*
 * The bare peer: every 16-byte request gets a 20-byte reply in the FIFO,
 * opened and closed for each reply as a task answers a synchronous request.
 */
void bareServer(intptr_t queue, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
		intptr_t, intptr_t, intptr_t)
{
	const std::string fifoPath = root + "/tmp/bare.fifo";
	QueueMsg rx;
	uint8_t reply[kReplyImage] = { 0 };

	for (;;) {
		ssize_t n = msgrcv(queue, &rx, sizeof(rx.text), 0, 0);
		if (n < 0 && errno == EINTR)
			continue;
		if (n < 0)
			return;
		memcpy(reply, rx.text, kRequestText);
		int fifo = open(fifoPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
		if (fifo < 0)
			continue;
		write(fifo, reply, sizeof(reply));
		close(fifo);
	}
}

/* The other process: a task that answers, and the bare peer. */
void runPeer(int toParent, int fromParent)
{
	const MsgBinding bindings[] = { { GetVideoFormatReqMsg::kMsgId, answerFormat } };
	MsgDispatch::Install(bindings, 1);
	MsgObj::Init();

	CommObj::SetKey(0x4e000000 + (int)(getpid() & 0xfffff) * 16);
	CommObj *video = new CommObj("tVideoPhalTask");
	video->go(kPriority, kStack);

	int queue = msgget(IPC_PRIVATE, IPC_CREAT | 0600);
	nqThreadSpawn("tBarePeer", kPriority, kStack, bareServer, queue, 0, 0, 0, 0, 0, 0, 0, 0, 0);

	Peer p = { (uint32_t)video->GetTaskId(), queue };
	write(toParent, &p, sizeof(p));

	char c;
	read(fromParent, &c, 1);
	msgctl(queue, IPC_RMID, nullptr);
	CommObj::StopAll();
	_exit(0);
}

bool frameworkExchange()
{
	auto *req = new GetVideoFormatReqMsg(client->GetTaskId(), peer.taskId);
	req->SetSync();
	req->SetRemote();
	std::unique_ptr<MsgObj> reply(req->Send());
	return reply != nullptr;
}

bool bareExchange()
{
	QueueMsg tx = {};
	uint8_t reply[kReplyImage];

	tx.mtype = msgwire::typeWord(118u << 16 | 1);
	msgsnd(peer.bareQueue, &tx, kRequestText, 0);
	struct pollfd pfd = { bareFifo, POLLIN, 0 };
	return poll(&pfd, 1, 3000) == 1 && read(bareFifo, reply, sizeof(reply)) == kReplyImage;
}

void BM_FrameworkExchange(benchmark::State &state)
{
	for (auto _ : state) {
		if (!frameworkExchange()) {
			state.SkipWithError("no reply");
			break;
		}
	}
}

void BM_BareExchange(benchmark::State &state)
{
	for (auto _ : state) {
		if (!bareExchange()) {
			state.SkipWithError("no reply");
			break;
		}
	}
}

/* The host is shared: the medians of a few repetitions are compared. */
BENCHMARK(BM_BareExchange)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameworkExchange)->Repetitions(9)->ReportAggregatesOnly(true);

/* The console's report, then the ratio of the two medians. */
class RatioReporter : public benchmark::ConsoleReporter
{
public:
	void ReportRuns(const std::vector<Run> &runs) override
	{
		ConsoleReporter::ReportRuns(runs);
		for (const Run &run : runs) {
			if (run.aggregate_name == "median")
				median_[run.run_name.function_name] = run.GetAdjustedRealTime();
		}
	}

	void Finalize() override
	{
		ConsoleReporter::Finalize();
		double bare = median_["BM_BareExchange"];
		double framework = median_["BM_FrameworkExchange"];
		if (bare > 0 && framework > 0)
			printf("framework/bare exchange time ratio: %.2f (%.0f ns / %.0f ns)\n",
			       framework / bare, framework, bare);
	}

private:
	std::map<std::string, double> median_;
};

} /* namespace */

int main(int argc, char **argv)
{
	/* Repetitions of the two in random order: drift of a shared host hits both. */
	std::vector<char *> args(argv, argv + argc);
	char interleave[] = "--benchmark_enable_random_interleaving=true";
	args.insert(args.begin() + 1, interleave);
	int nargs = (int)args.size();
	benchmark::Initialize(&nargs, args.data());

	char tmpl[] = "/tmp/zolmsgbench.XXXXXX";
	if (!mkdtemp(tmpl))
		return 1;
	root = tmpl;
	mkdir((root + "/tmp").c_str(), 0755);
	setenv("ZOL_ROOT", root.c_str(), 1);
	mkfifo((root + "/tmp/bare.fifo").c_str(), 0660);
	bareFifo = open((root + "/tmp/bare.fifo").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);

	int up[2], down[2];
	if (pipe2(up, O_CLOEXEC) < 0 || pipe2(down, O_CLOEXEC) < 0)
		return 1;
	pid_t child = fork();
	if (child == 0) {
		close(up[0]);
		close(down[1]);
		runPeer(up[1], down[0]);
	}
	close(up[1]);
	close(down[0]);
	if (read(up[0], &peer, sizeof(peer)) != (ssize_t)sizeof(peer))
		return 1;

	CommObj::SetKey(0x4e000000 + (int)(getpid() & 0xfffff) * 16);
	client = new CommObj("tCliAppTask");

	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);

	close(down[1]);
	waitpid(child, nullptr, 0);
	CommObj::StopAll();
	close(bareFifo);
	std::error_code ec;
	std::filesystem::remove_all(root, ec);
	return 0;
}
