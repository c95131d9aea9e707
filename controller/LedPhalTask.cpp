/*
 * Maps LED bits to GPIO value files and sets the start states at construction. It serves
 * SetLedsReqMsg by writing "1\n" or "0\n" to each selected line, then answers the sender.
 */
#include "LedPhalTask.h"

#include <new>

#include "BoardFiles.h"
#include "SetLedsReqMsg.h"
#include "SetLedsRespMsg.h"
#include "TaskReply.h"
#include "nqThread.h"
#include "zollog.h"

namespace
{

struct LedLine {
	unsigned bit;
	const char *valueFile;
};

/* The order in which a request sets the selected lines. */
const LedLine kLines[] = {
	{ 0x04, "/sys/class/gpio/gpio26/value" }, { 0x01, "/sys/class/gpio/gpio4/value" },
	{ 0x08, "/sys/class/gpio/gpio25/value" }, { 0x02, "/sys/class/gpio/gpio28/value" },
	{ 0x10, "/sys/class/gpio/gpio29/value" }, { 0x20, "/sys/class/gpio/gpio30/value" },
	{ 0x40, "/sys/class/gpio/gpio31/value" },
};

} /* namespace */

LedPhalTask::LedPhalTask() : CommObj("tLedPhalTask")
{
	BoardFiles &board = BoardFiles::board();
	// Only bit 0x01 starts on; the other lines start off.
	board.write(ValueFile(0x04), "0");
	board.write(ValueFile(0x01), "1");
	board.write(ValueFile(0x08), "0");
	board.write(ValueFile(0x02), "0");
	board.write(ValueFile(0x10), "0");
	board.write(ValueFile(0x20), "0");
	board.write(ValueFile(0x40), "0");
	zol::log << "LedPhalTask created" << zol::endl;
}

LedPhalTask::~LedPhalTask() = default;

const char *LedPhalTask::ValueFile(unsigned bit)
{
	for (const LedLine &line : kLines) {
		if (line.bit == bit)
			return line.valueFile;
	}
	// Returns null for a bit that is not in the table, and for a combination of bits.
	return nullptr;
}

void LedPhalTask::run()
{
	zol::log << "LedPhalTask::run" << zol::endl;
	nqThreadSuspend(2000);
	ShowTable();
	CommObj::run();
}

int LedPhalTask::Handle(unsigned long taskId, const SetLedsReqMsg &request)
{
	zol::log << "ledphaltask-got-a-setledsreqmsg" << zol::endl;

	SetLedsRespMsg *reply = new (std::nothrow) SetLedsRespMsg(taskId, request.GetSrcTid(), 0);
	// Any flags value other than 2 switches the lines off.
	const char *text = request.GetFlags() == 2 ? "1\n" : "0\n";
	BoardFiles &board = BoardFiles::board();
	// For example, leds 0x05 with flags 2 writes "1\n" to gpio26 (bit 0x04) and then to gpio4 (bit
	// 0x01), in table order. Bits outside the table are ignored.
	for (const LedLine &line : kLines) {
		if (request.GetLeds() & line.bit)
			board.write(line.valueFile, text, 2);
	}
	sendReply(reply, request);
	return 0;
}
