/*
 * The message classes: sizes, defaults, both wire forms over a real queue
 * and a real pipe, Create, CreateResponse, the printers and the header flags.
 */
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <sys/msg.h>
#include <unistd.h>

#include "MsgCatalogue.h"
#include "MsgCodes.h"
#include "MsgQOutStream.h"
#include "MsgTestEnv.h"
#include "MsgWire.h"
#include "PipeOutStream.h"

namespace
{

using Fields = std::vector<uint16_t>;
using Factory = std::function<MsgObj *()>;

/* Source and destination of every sample. */
constexpr unsigned long kSrc = 5;
// Both values appear verbatim in every expected record built by head().
constexpr unsigned long kDst = 98307;

// One row per message class; each parameterised test checks one row against the class's real
// behaviour.
struct ClassCase {
	const char *name;
	unsigned short id;
	// Also the length of the queue text: 16 with no fields, 20 with one or two, 24 with four, 28
	// with five or six.
	int size;
	/* X() and its payload. */
	Factory makeDefault;
	Fields defaults;
	/* X(7, 9) or the class's shortest further constructor, and its payload. */
	Factory makeShort;
	Fields shortFields;
	/* X(kSrc, kDst, ...) with field i set to 0x0a01 + i. */
	Factory makeSample;
	/* The queue's type word and text of the sample. */
	long queueType;
	const char *queueText;
	/* The FIFO image of the sample; null for the writers that only log. */
	const char *image;
	// Whether Create copies the sync flag back; it matches kRestoresFlags in the class's form.
	bool restoresFlags;
	// 0 when CreateResponse returns null; otherwise it is always the id plus one.
	unsigned short replyId;
	// The payload of a default-built reply.
	Fields replyDefaults;
	/* The printer's record of the sample. */
	std::vector<std::string> printed;
};

// Lets gtest name a failing row by its class instead of dumping the struct's bytes.
void PrintTo(const ClassCase &c, std::ostream *os)
{
	*os << c.name;
}

template <class M>
Factory make()
{
	// Builds a fresh default instance on each call; the caller owns it, and the tests wrap it in
	// unique_ptr.
	return [] { return new M(); };
}

/* The printer's header lines of a sample of `id`. */
std::vector<std::string> head(const char *name, const char *id, const char *size,
			      const char *mtype = nullptr)
{
	// The header lines follow the printer's order. The mtype line appears only for classes whose
	// printer shows it: "6c0005" is id 108 shifted left by 16, plus source 5.
	std::vector<std::string> lines = { std::string(name) + ":" };
	if (mtype)
		lines.push_back(std::string("   mtype   = 0x") + mtype);
	lines.push_back(std::string("   msgType = ") + id);
	lines.push_back("   srcTid  = 5");
	lines.push_back("   dstTid  = 98307");
	lines.push_back(std::string("   size    = ") + size);
	return lines;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string> &b)
{
	// a is taken by value, so the concatenation appends to a copy.
	a.insert(a.end(), b.begin(), b.end());
	return a;
}

const std::vector<ClassCase> &classCases()
{
	// Built once on the first call; ValuesIn copies the rows when the suite is instantiated.
	static const std::vector<ClassCase> cases = {
		{ "SetLedsReqMsg",
		  96,
		  20,
		  make<SetLedsReqMsg>(),
		  { 0, 0 },
		  [] { return new SetLedsReqMsg(7, 9, 0x11, 2); },
		  { 0x11, 2 },
		  [] { return new SetLedsReqMsg(kSrc, kDst, 0x0a01, 0x0a02); },
		  0x05006000,
		  "00 60 00 00 00 00 00 05 00 01 80 03 0a 01 0a 02 00 00 00 00",
		  nullptr,
		  true,
		  97,
		  { 0xffff },
		  head("SetLedsReqMsg", "96", "20") +
			  std::vector<std::string>{ "   leds    = 2561", "   flags   = 2562" } },
		{ "SetLedsRespMsg",
		  97,
		  20,
		  make<SetLedsRespMsg>(),
		  { 0xffff },
		  [] { return new SetLedsRespMsg(7, 9, 0x1234); },
		  { 0x1234 },
		  [] { return new SetLedsRespMsg(kSrc, kDst, 0x0a01); },
		  0x05006100,
		  "00 61 00 00 00 00 00 05 00 01 80 03 0a 01 00 00 00 00 00 00",
		  "05 00 61 00 61 00 00 00 05 00 00 00 03 80 01 00 01 0a 00 00",
		  false,
		  0,
		  {},
		  head("SetLedsRespMsg", "97", "20") +
			  std::vector<std::string>{ "   status  = 2561" } },
		{ "SetVideoModeReqMsg",
		  100,
		  20,
		  make<SetVideoModeReqMsg>(),
		  { 3 },
		  [] { return new SetVideoModeReqMsg(7, 9); },
		  { 3 },
		  [] { return new SetVideoModeReqMsg(kSrc, kDst, 0x0a01); },
		  0x05006400,
		  "00 64 00 00 00 00 00 05 00 01 80 03 0a 01 00 00 00 00 00 00",
		  "05 00 64 00 64 00 00 00 05 00 00 00 03 80 01 00 01 0a 00 00",
		  true,
		  101,
		  { 0xffff },
		  head("SetVideoModeReqMsg", "100", "20") +
			  std::vector<std::string>{ "   mode    = 2561" } },
		{ "SetVideoModeRespMsg",
		  101,
		  20,
		  make<SetVideoModeRespMsg>(),
		  { 0xffff },
		  [] { return new SetVideoModeRespMsg(7, 9, 0x1234); },
		  { 0x1234 },
		  [] { return new SetVideoModeRespMsg(kSrc, kDst, 0x0a01); },
		  0x05006500,
		  "00 65 00 00 00 00 00 05 00 01 80 03 0a 01 00 00 00 00 00 00",
		  "05 00 65 00 65 00 00 00 05 00 00 00 03 80 01 00 01 0a 00 00",
		  true,
		  0,
		  {},
		  head("SetVideoModeRespMsg", "101", "20") +
			  std::vector<std::string>{ "   status  = 2561" } },
		{ "GetVideoResolutionReqMsg",
		  102,
		  16,
		  make<GetVideoResolutionReqMsg>(),
		  {},
		  [] { return new GetVideoResolutionReqMsg(7, 9); },
		  {},
		  [] { return new GetVideoResolutionReqMsg(kSrc, kDst); },
		  0x05006600,
		  "00 66 00 00 00 00 00 05 00 01 80 03 00 00 00 00",
		  nullptr,
		  true,
		  103,
		  { 0xffff, 0, 0, 0, 0, 0 },
		  head("GetVideoResolutionReqMsg", "102", "16") },
		{ "GetVideoResolutionRespMsg",
		  103,
		  28,
		  make<GetVideoResolutionRespMsg>(),
		  { 0xffff, 0, 0, 0, 0, 0 },
		  [] { return new GetVideoResolutionRespMsg(7, 9, 0x1234); },
		  { 0x1234, 0, 0, 0, 0, 0 },
		  [] {
			  // The constructor takes only the status, so the other five fields are set one by one
			  // to 0x0a02 through 0x0a06, which print as 2562 through 2566.
			  auto *m = new GetVideoResolutionRespMsg(kSrc, kDst, 0x0a01);
			  m->SetHorizontal(0x0a02);
			  m->SetVertical(0x0a03);
			  m->SetQualifier(0x0a04);
			  m->SetHertz(0x0a05);
			  m->SetSdpStd(0x0a06);
			  return m;
		  },
		  0x05006700,
		  "00 67 00 00 00 00 00 05 00 01 80 03 0a 01 0a 02 0a 03 0a 04 0a 05 0a 06 00 00 "
		  "00 00",
		  "05 00 67 00 67 00 00 00 05 00 00 00 03 80 01 00 01 0a 02 0a 03 0a 04 0a 05 0a "
		  "06 0a",
		  false,
		  0,
		  {},
		  head("GetVideoResolutionRespMsg", "103", "28") +
			  std::vector<std::string>{ "   status  = 2561", "   horizontal = 2562",
						    "   vertical   = 2563", "   qualifier  = 2564",
						    "   hertz      = 2565",
						    "   sdp_std    = 2566" } },
		{ "SetVideoResolutionReqMsg",
		  104,
		  24,
		  make<SetVideoResolutionReqMsg>(),
		  { 0, 0, 1, 0 },
		  [] { return new SetVideoResolutionReqMsg(7, 9); },
		  { 0, 0, 1, 0 },
		  [] {
			  // No constructor takes the four fields, so the setters fill them with 0x0a01 through
			  // 0x0a04.
			  auto *m = new SetVideoResolutionReqMsg(kSrc, kDst);
			  m->SetHorizontal(0x0a01);
			  m->SetVertical(0x0a02);
			  m->SetQualifier(0x0a03);
			  m->SetHertz(0x0a04);
			  return m;
		  },
		  0x05006800,
		  "00 68 00 00 00 00 00 05 00 01 80 03 0a 01 0a 02 0a 03 0a 04 00 00 00 00",
		  "05 00 68 00 68 00 00 00 05 00 00 00 03 80 01 00 01 0a 02 0a 03 0a 04 0a",
		  true,
		  105,
		  { 0xffff },
		  head("SetVideoResolutionReqMsg", "104", "24") +
			  std::vector<std::string>{ "   horizontal = 2561", "   vertical   = 2562",
						    "   qualifier  = 2563",
						    "   hertz      = 2564" } },
		{ "SetVideoResolutionRespMsg",
		  105,
		  20,
		  make<SetVideoResolutionRespMsg>(),
		  { 0xffff },
		  [] { return new SetVideoResolutionRespMsg(7, 9, 0x1234); },
		  { 0x1234 },
		  [] { return new SetVideoResolutionRespMsg(kSrc, kDst, 0x0a01); },
		  0x05006900,
		  "00 69 00 00 00 00 00 05 00 01 80 03 0a 01 00 00 00 00 00 00",
		  "05 00 69 00 69 00 00 00 05 00 00 00 03 80 01 00 01 0a 00 00",
		  false,
		  0,
		  {},
		  head("SetVideoResolutionRespMsg", "105", "20") +
			  std::vector<std::string>{ "   status  = 2561" } },
		{ "StreamControlReqMsg",
		  106,
		  20,
		  make<StreamControlReqMsg>(),
		  { 1, 1 },
		  [] { return new StreamControlReqMsg(7, 9); },
		  { 1, 1 },
		  [] {
			  auto *m = new StreamControlReqMsg(kSrc, kDst);
			  m->SetControl(0x0a01);
			  m->SetType(0x0a02);
			  return m;
		  },
		  0x05006a00,
		  "00 6a 00 00 00 00 00 05 00 01 80 03 0a 01 0a 02 00 00 00 00",
		  nullptr,
		  true,
		  107,
		  { 0xffff },
		  head("StreamControlReqMsg", "106", "20") +
			  std::vector<std::string>{ "   control = 2561", "   type    = 2562" } },
		{ "StreamControlRespMsg",
		  107,
		  20,
		  make<StreamControlRespMsg>(),
		  { 0xffff },
		  [] { return new StreamControlRespMsg(7, 9, 0x1234); },
		  { 0x1234 },
		  [] { return new StreamControlRespMsg(kSrc, kDst, 0x0a01); },
		  0x05006b00,
		  "00 6b 00 00 00 00 00 05 00 01 80 03 0a 01 00 00 00 00 00 00",
		  "05 00 6b 00 6b 00 00 00 05 00 00 00 03 80 01 00 01 0a 00 00",
		  false,
		  0,
		  {},
		  head("StreamControlRespMsg", "107", "20") +
			  std::vector<std::string>{ "   status  = 2561" } },
		{ "AdminControlReqMsg",
		  108,
		  28,
		  make<AdminControlReqMsg>(),
		  { 2, 0, 0, 0, 0 },
		  [] { return new AdminControlReqMsg(7, 9); },
		  { 2, 0, 0, 0, 0 },
		  [] {
			  auto *m = new AdminControlReqMsg(kSrc, kDst);
			  m->SetControl(0x0a01);
			  m->SetArg1(0x0a02);
			  m->SetArg2(0x0a03);
			  m->SetArg3(0x0a04);
			  m->SetArg4(0x0a05);
			  return m;
		  },
		  0x05006c00,
		  "00 6c 00 00 00 00 00 05 00 01 80 03 0a 01 0a 02 0a 03 0a 04 0a 05 00 00 00 00 "
		  "00 00",
		  "05 00 6c 00 6c 00 00 00 05 00 00 00 03 80 01 00 01 0a 02 0a 03 0a 04 0a 05 0a "
		  "00 00",
		  true,
		  109,
		  { 3 },
		  head("AdminControlReqMsg", "108", "28", "6c0005") +
			  std::vector<std::string>{ "   control = 2561", "   arg1    = 2562",
						    "   arg2    = 2563", "   arg3    = 2564",
						    "   arg4    = 2565" } },
		{ "AdminControlRespMsg",
		  109,
		  20,
		  make<AdminControlRespMsg>(),
		  { 3 },
		  [] { return new AdminControlRespMsg(7, 9); },
		  { 0xffff },
		  [] {
			  // The (src, dst) constructor takes no status, so the sample sets it afterwards; note
			  // this class's short form gives 0xffff while its default form gives 3.
			  auto *m = new AdminControlRespMsg(kSrc, kDst);
			  m->SetStatus(0x0a01);
			  return m;
		  },
		  0x05006d00,
		  "00 6d 00 00 00 00 00 05 00 01 80 03 0a 01 00 00 00 00 00 00",
		  "05 00 6d 00 6d 00 00 00 05 00 00 00 03 80 01 00 01 0a 00 00",
		  false,
		  0,
		  {},
		  head("AdminControlRespMsg", "109", "20", "6d0005") +
			  std::vector<std::string>{ "   status  = 2561" } },
		{ "TakeSnapshotReqMsg",
		  110,
		  20,
		  make<TakeSnapshotReqMsg>(),
		  { 0, 0 },
		  [] { return new TakeSnapshotReqMsg(7, 9); },
		  { 0, 0 },
		  [] {
			  auto *m = new TakeSnapshotReqMsg(kSrc, kDst);
			  m->SetSlot(0x0a01);
			  m->SetScale(0x0a02);
			  return m;
		  },
		  0x05006e00,
		  "00 6e 00 00 00 00 00 05 00 01 80 03 0a 01 0a 02 00 00 00 00",
		  nullptr,
		  true,
		  111,
		  { 0xffff },
		  head("TakeSnapshotReqMsg", "110", "20", "6e0005") +
			  std::vector<std::string>{ "   slot    = 2561", "   scale   = 2562" } },
		{ "TakeSnapshotRespMsg",
		  111,
		  20,
		  make<TakeSnapshotRespMsg>(),
		  { 0xffff },
		  [] { return new TakeSnapshotRespMsg(7, 9); },
		  { 0xffff },
		  [] {
			  auto *m = new TakeSnapshotRespMsg(kSrc, kDst);
			  m->SetStatus(0x0a01);
			  return m;
		  },
		  0x05006f00,
		  "00 6f 00 00 00 00 00 05 00 01 80 03 0a 01 00 00 00 00 00 00",
		  "05 00 6f 00 6f 00 00 00 05 00 00 00 03 80 01 00 01 0a 00 00",
		  false,
		  0,
		  {},
		  head("TakeSnapshotRespMsg", "111", "20", "6f0005") +
			  std::vector<std::string>{ "   status  = 2561" } },
		{ "SetLoggingModeReqMsg",
		  112,
		  20,
		  make<SetLoggingModeReqMsg>(),
		  { 0, 0 },
		  [] { return new SetLoggingModeReqMsg(7, 9); },
		  { 0, 0 },
		  [] {
			  auto *m = new SetLoggingModeReqMsg(kSrc, kDst);
			  m->SetOnOff(0x0a01);
			  m->SetComponent(0x0a02);
			  return m;
		  },
		  0x05007000,
		  "00 70 00 00 00 00 00 05 00 01 80 03 0a 01 0a 02 00 00 00 00",
		  "05 00 70 00 70 00 00 00 05 00 00 00 03 80 01 00 01 0a 02 0a",
		  true,
		  0,
		  {},
		  head("SetLoggingModeReqMsg", "112", "20") +
			  std::vector<std::string>{ "   onoff   = 2561", "   component = 2562" } },
		{ "SaveVideoFormatReqMsg",
		  114,
		  20,
		  make<SaveVideoFormatReqMsg>(),
		  { 9 },
		  [] { return new SaveVideoFormatReqMsg(7, 9); },
		  { 9 },
		  [] {
			  auto *m = new SaveVideoFormatReqMsg(kSrc, kDst);
			  m->SetFormat(0x0a01);
			  return m;
		  },
		  0x05007200,
		  "00 72 00 00 00 00 00 05 00 01 80 03 0a 01 00 00 00 00 00 00",
		  "05 00 72 00 72 00 00 00 05 00 00 00 03 80 01 00 01 0a 00 00",
		  true,
		  0,
		  {},
		  head("SaveVideoFormatReqMsg", "114", "20") +
			  std::vector<std::string>{ "   format  = 2561" } },
		{ "SaveVideoResolutionReqMsg",
		  116,
		  24,
		  make<SaveVideoResolutionReqMsg>(),
		  { 0, 0, 1, 0 },
		  [] { return new SaveVideoResolutionReqMsg(7, 9); },
		  { 0, 0, 1, 0 },
		  [] {
			  auto *m = new SaveVideoResolutionReqMsg(kSrc, kDst);
			  m->SetHorizontal(0x0a01);
			  m->SetVertical(0x0a02);
			  m->SetQualifier(0x0a03);
			  m->SetHertz(0x0a04);
			  return m;
		  },
		  0x05007400,
		  "00 74 00 00 00 00 00 05 00 01 80 03 0a 01 0a 02 0a 03 0a 04 00 00 00 00",
		  "05 00 74 00 74 00 00 00 05 00 00 00 03 80 01 00 01 0a 02 0a 03 0a 04 0a",
		  true,
		  0,
		  {},
		  head("SaveVideoResolutionReqMsg", "116", "24") +
			  std::vector<std::string>{ "   horizontal = 2561", "   vertical   = 2562",
						    "   qualifier  = 2563",
						    "   hertz      = 2564" } },
		{ "GetVideoFormatReqMsg",
		  118,
		  16,
		  make<GetVideoFormatReqMsg>(),
		  {},
		  [] { return new GetVideoFormatReqMsg(7, 9); },
		  {},
		  [] { return new GetVideoFormatReqMsg(kSrc, kDst); },
		  0x05007600,
		  "00 76 00 00 00 00 00 05 00 01 80 03 00 00 00 00",
		  nullptr,
		  true,
		  119,
		  { 0xffff, 0 },
		  head("GetVideoFormatReqMsg", "118", "16") },
		{ "GetVideoFormatRespMsg",
		  119,
		  20,
		  make<GetVideoFormatRespMsg>(),
		  { 0xffff, 0 },
		  [] { return new GetVideoFormatRespMsg(7, 9, 0x1234); },
		  { 0x1234, 0 },
		  [] {
			  auto *m = new GetVideoFormatRespMsg(kSrc, kDst, 0x0a01);
			  m->SetFormat(0x0a02);
			  return m;
		  },
		  0x05007700,
		  "00 77 00 00 00 00 00 05 00 01 80 03 0a 01 0a 02 00 00 00 00",
		  "05 00 77 00 77 00 00 00 05 00 00 00 03 80 01 00 01 0a 02 0a",
		  false,
		  0,
		  {},
		  head("GetVideoFormatRespMsg", "119", "20") +
			  std::vector<std::string>{ "   status  = 2561", "   format  = 2562" } },
		{ "SetAudioSourceReqMsg",
		  120,
		  20,
		  make<SetAudioSourceReqMsg>(),
		  { 1 },
		  [] { return new SetAudioSourceReqMsg(7, 9); },
		  { 1 },
		  [] { return new SetAudioSourceReqMsg(kSrc, kDst, 0x0a01); },
		  0x05007800,
		  "00 78 00 00 00 00 00 05 00 01 80 03 0a 01 00 00 00 00 00 00",
		  "05 00 78 00 78 00 00 00 05 00 00 00 03 80 01 00 01 0a 00 00",
		  true,
		  121,
		  { 0xffff },
		  head("SetAudioSourceReqMsg", "120", "20") +
			  std::vector<std::string>{ "   audiosrc = 2561" } },
		{ "SetAudioSourceRespMsg",
		  121,
		  20,
		  make<SetAudioSourceRespMsg>(),
		  { 0xffff },
		  [] { return new SetAudioSourceRespMsg(7, 9, 0x1234); },
		  { 0x1234 },
		  [] { return new SetAudioSourceRespMsg(kSrc, kDst, 0x0a01); },
		  0x05007900,
		  "00 79 00 00 00 00 00 05 00 01 80 03 0a 01 00 00 00 00 00 00",
		  "05 00 79 00 79 00 00 00 05 00 00 00 03 80 01 00 01 0a 00 00",
		  true,
		  0,
		  {},
		  head("SetAudioSourceRespMsg", "121", "20") +
			  std::vector<std::string>{ "   status  = 2561" } },
		{ "SetVideoFormatAndResolutionReqMsg",
		  122,
		  28,
		  make<SetVideoFormatAndResolutionReqMsg>(),
		  { 0, 0, 0, 1, 0 },
		  [] { return new SetVideoFormatAndResolutionReqMsg(7, 9); },
		  { 0, 0, 0, 1, 0 },
		  [] {
			  auto *m = new SetVideoFormatAndResolutionReqMsg(kSrc, kDst);
			  m->SetFormat(0x0a01);
			  m->SetHorizontal(0x0a02);
			  m->SetVertical(0x0a03);
			  m->SetQualifier(0x0a04);
			  m->SetHertz(0x0a05);
			  return m;
		  },
		  0x05007a00,
		  "00 7a 00 00 00 00 00 05 00 01 80 03 0a 01 0a 02 0a 03 0a 04 0a 05 00 00 00 00 "
		  "00 00",
		  "05 00 7a 00 7a 00 00 00 05 00 00 00 03 80 01 00 01 0a 02 0a 03 0a 04 0a 05 0a "
		  "00 00",
		  true,
		  123,
		  { 0xffff },
		  head("SetVideoFormatAndResolutionReqMsg", "122", "28") +
			  std::vector<std::string>{ "   format     = 2561", "   horizontal = 2562",
						    "   vertical   = 2563", "   qualifier  = 2564",
						    "   hertz      = 2565" } },
		{ "SetVideoFormatAndResolutionRespMsg",
		  123,
		  20,
		  make<SetVideoFormatAndResolutionRespMsg>(),
		  { 0xffff },
		  [] { return new SetVideoFormatAndResolutionRespMsg(7, 9, 0x1234); },
		  { 0x1234 },
		  [] { return new SetVideoFormatAndResolutionRespMsg(kSrc, kDst, 0x0a01); },
		  0x05007b00,
		  "00 7b 00 00 00 00 00 05 00 01 80 03 0a 01 00 00 00 00 00 00",
		  "05 00 7b 00 7b 00 00 00 05 00 00 00 03 80 01 00 01 0a 00 00",
		  false,
		  0,
		  {},
		  head("SetVideoFormatAndResolutionRespMsg", "123", "20") +
			  std::vector<std::string>{ "   status  = 2561" } },
	};
	return cases;
}

// GetPayload fills at most kMaxFields words and returns how many it filled; only those enter the
// vector, so a class with no fields gives an empty vector.
Fields payload(const MsgObj &msg)
{
	uint16_t fields[msgwire::kMaxFields];
	int n = msg.GetPayload(fields);
	return Fields(fields, fields + n);
}

/* A private queue that goes away with the object. */
class TestQueue
{
public:
	// IPC_PRIVATE always makes a new queue, so parallel tests never share one; id_ is -1 if msgget
	// fails.
	TestQueue() : id_(msgget(IPC_PRIVATE, IPC_CREAT | 0600)) {}
	// Removes the queue together with any messages still in it.
	~TestQueue() { msgctl(id_, IPC_RMID, nullptr); }
	int id() const { return id_; }

	/* The next message: its type word and text; false when none waits. */
	bool receive(long *type, std::vector<uint8_t> *text)
	{
		struct {
			long mtype;
			uint8_t text[512];
		} rx;
		// Type 0 takes the first message of any type, and IPC_NOWAIT makes an empty queue return
		// -1 at once instead of blocking the test.
		ssize_t n = msgrcv(id_, &rx, sizeof(rx.text), 0, IPC_NOWAIT);
		if (n < 0)
			return false;
		*type = rx.mtype;
		text->assign(rx.text, rx.text + n);
		return true;
	}

private:
	int id_;
};

/* The device's image of a received queue message, for Create. */
std::vector<uint8_t> deviceImage(long type, const std::vector<uint8_t> &text)
{
	// Lays the message out as a 32-bit type followed by the text, zero-padded to 512 bytes of
	// text. This puts the text, and so the message id, at offset 4, where the tests overwrite it.
	std::vector<uint8_t> buf(4 + 512, 0);
	msgwire::putLe32(buf.data(), (uint32_t)type);
	std::copy(text.begin(), text.end(), buf.begin() + 4);
	return buf;
}

/* The printers are free functions: pick the one of the message's class. */
template <class M>
bool printAs(const MsgObj &msg)
{
	// dynamic_cast yields null for any other class, so a miss falls through to the next candidate.
	const M *m = dynamic_cast<const M *>(&msg);
	if (m)
		zol::log << *m;
	return m != nullptr;
}

template <class... M>
void printAnyOf(const MsgObj &msg)
{
	// The fold over || stops at the first class that matches, so at most one printer runs; a
	// message matching none of them fails the test.
	bool printed = (printAs<M>(msg) || ...);
	EXPECT_TRUE(printed);
}

void printAny(const MsgObj &msg)
{
	// Lists the same 23 classes as the table; a class added to the table must also be added here,
	// or Printer fails.
	printAnyOf<SetLedsReqMsg, SetLedsRespMsg, SetVideoModeReqMsg, SetVideoModeRespMsg,
		   GetVideoResolutionReqMsg, GetVideoResolutionRespMsg, SetVideoResolutionReqMsg,
		   SetVideoResolutionRespMsg, StreamControlReqMsg, StreamControlRespMsg,
		   AdminControlReqMsg, AdminControlRespMsg, TakeSnapshotReqMsg, TakeSnapshotRespMsg,
		   SetLoggingModeReqMsg, SaveVideoFormatReqMsg, SaveVideoResolutionReqMsg,
		   GetVideoFormatReqMsg, GetVideoFormatRespMsg, SetAudioSourceReqMsg,
		   SetAudioSourceRespMsg, SetVideoFormatAndResolutionReqMsg,
		   SetVideoFormatAndResolutionRespMsg>(msg);
}

class CatalogueTest : public ::testing::TestWithParam<ClassCase>
{
protected:
	// Each test gets its own root, so the log files it reads start out absent and are removed
	// afterwards.
	TempRoot root_;
};

TEST_P(CatalogueTest, SizeAndConstructors)
{
	const ClassCase &c = GetParam();

	std::unique_ptr<MsgObj> def(c.makeDefault());
	EXPECT_EQ(c.size, def->size());
	EXPECT_EQ(c.id, def->GetMsgType());
	EXPECT_EQ(0u, def->GetSrcTid());
	EXPECT_EQ(0u, def->GetDstTid());
	// A default header word is the id in the upper 16 bits with no source or flag bits; for
	// example, 106 gives 0x006a0000.
	EXPECT_EQ((uint32_t)c.id << 16, def->GetMtype());
	EXPECT_EQ(c.defaults, payload(*def));

	std::unique_ptr<MsgObj> other(c.makeShort());
	EXPECT_EQ(7u, other->GetSrcTid());
	EXPECT_EQ(9u, other->GetDstTid());
	// Source 7 sets neither flag bit (0x8000 or 0x10000), so the word is just 7 plus the shifted
	// id, and IsSyncMsg stays false.
	EXPECT_EQ(7u | (uint32_t)c.id << 16, other->GetMtype());
	EXPECT_EQ(c.shortFields, payload(*other));
	EXPECT_FALSE(other->IsSyncMsg());
}

TEST_P(CatalogueTest, QueueForm)
{
	const ClassCase &c = GetParam();
	TestQueue queue;
	// Without a queue, the stream and receive calls below cannot work, so the test stops here.
	ASSERT_GE(queue.id(), 0);

	std::unique_ptr<MsgObj> msg(c.makeSample());
	MsgQOutStream os(queue.id());
	// stream() is virtual, so the class's own queue writer runs through the base pointer.
	msg->stream(os);

	long type;
	std::vector<uint8_t> text;
	ASSERT_TRUE(queue.receive(&type, &text));
	// The type word is the id shifted left by 8 with the source in the top byte: source 5 and id
	// 96 give 0x05006000.
	EXPECT_EQ(c.queueType, type);
	EXPECT_EQ(hexBytes(c.queueText), text);
	EXPECT_EQ((size_t)c.size, text.size());
}

TEST_P(CatalogueTest, FifoForm)
{
	const ClassCase &c = GetParam();
	// The device path lands under root_, where fileLines reads it back through host().
	openTestLog("/tmp/fifo.log");

	int fds[2];
	// O_NONBLOCK makes the read below return -1 at once when the writer only logged, instead of
	// hanging.
	ASSERT_EQ(0, pipe2(fds, O_NONBLOCK | O_CLOEXEC));
	std::unique_ptr<MsgObj> msg(c.makeSample());
	PipeOutStream ps(fds[1]);
	msg->stream(ps);

	uint8_t buf[128];
	// One read takes the whole image, since the largest image in the table is 28 bytes.
	ssize_t n = read(fds[0], buf, sizeof(buf));
	close(fds[0]);
	close(fds[1]);

	if (c.image) {
		ASSERT_GT(n, 0);
		EXPECT_EQ(hexBytes(c.image), std::vector<uint8_t>(buf, buf + n));
	} else {
		EXPECT_EQ(-1, n);
		std::vector<std::string> lines = fileLines(root_.host("/tmp/fifo.log"));
		ASSERT_EQ(1u, lines.size());
		EXPECT_EQ(std::string("operator<<(PipeOutStream& pipeos, const ") + c.name +
				  "& msg) - TBD",
			  lines[0]);
	}
}

TEST_P(CatalogueTest, CreateRoundTrip)
{
	const ClassCase &c = GetParam();
	TestQueue queue;

	/* The sync flag is set on the sample, the remote one is not. */
	std::unique_ptr<MsgObj> msg(c.makeSample());
	// SetSync sets bit 15 of the source word on the sender, so the test can see whether Create
	// brings it back.
	msg->SetSync();
	MsgQOutStream os(queue.id());
	msg->stream(os);

	long type;
	std::vector<uint8_t> text;
	ASSERT_TRUE(queue.receive(&type, &text));
	std::vector<uint8_t> image = deviceImage(type, text);

	// Create is called on a default instance of the same class, acting as a reader, and returns a
	// new object.
	std::unique_ptr<MsgObj> reader(c.makeDefault());
	std::unique_ptr<MsgObj> back(reader->Create(image.data()));
	ASSERT_TRUE(back);
	EXPECT_EQ(c.id, back->GetMsgType());
	EXPECT_EQ(kSrc, back->GetSrcTid());
	EXPECT_EQ(kDst, back->GetDstTid());
	EXPECT_EQ(payload(*msg), payload(*back));
	// Classes without flag restore return a message with sync cleared, whatever the sender set.
	EXPECT_EQ(c.restoresFlags, back->IsSyncMsg());
	/* Every response reads as remote: bit 16 is the lowest bit of its id. */
	EXPECT_EQ(back->IsRespMsg(), back->IsRemoteMsg());

	/* Another class's id is refused. */
	std::vector<uint8_t> wrong = image;
	// The id sits big-endian at the start of the text; any other id, 97 for class 96 and 96 for
	// the rest, must make Create return null.
	msgwire::putBe16(wrong.data() + 4, c.id == 96 ? 97 : 96);
	EXPECT_EQ(nullptr, reader->Create(wrong.data()));
}

TEST_P(CatalogueTest, CreateResponse)
{
	const ClassCase &c = GetParam();

	std::unique_ptr<MsgObj> msg(c.makeSample());
	std::unique_ptr<MsgObj> reply(msg->CreateResponse());
	// Classes with no partner, meaning the replies and some requests, return null.
	if (!c.replyId) {
		EXPECT_EQ(nullptr, reply);
		return;
	}
	ASSERT_TRUE(reply);
	EXPECT_EQ(c.replyId, reply->GetMsgType());
	// Every partner id is the request id plus one, for example 104 and 105.
	EXPECT_EQ(c.id + 1, c.replyId);
	// Both tids of a fresh reply are 0 until the caller fills them.
	EXPECT_EQ(0u, reply->GetSrcTid());
	EXPECT_EQ(0u, reply->GetDstTid());
	EXPECT_EQ(c.replyDefaults, payload(*reply));
}

TEST_P(CatalogueTest, Printer)
{
	const ClassCase &c = GetParam();
	openTestLog("/tmp/print.log");

	std::unique_ptr<MsgObj> msg(c.makeSample());
	printAny(*msg);
	// The printer writes one log line per header item and field, and these are compared line by
	// line with the row's expected record.
	EXPECT_EQ(c.printed, fileLines(root_.host("/tmp/print.log")));
}

std::string caseName(const ::testing::TestParamInfo<ClassCase> &info)
{
	// Class names are unique in the table, so each instantiated test gets a distinct, readable
	// name.
	return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Classes, CatalogueTest, ::testing::ValuesIn(classCases()), caseName);

TEST(Catalogue, KnownImages)
{
	// No TempRoot is needed: this test uses only a queue and a pipe and never the log.
	TestQueue queue;
	MsgQOutStream os(queue.id());

	// With source 0, the type word is 0x6800: the id 104 shifted left by 8, with no source byte.
	SetVideoResolutionReqMsg res(0, 98307);
	res.SetHorizontal(1280);
	res.SetVertical(720);
	res.SetQualifier(1);
	res.SetHertz(30);
	res.stream(os);

	long type;
	std::vector<uint8_t> text;
	ASSERT_TRUE(queue.receive(&type, &text));
	EXPECT_EQ(0x6800, type);
	EXPECT_EQ(
		hexBytes("00 68 00 00 00 00 00 00 00 01 80 03 05 00 02 d0 00 01 00 1e 00 00 00 00"),
		text);

	int fds[2];
	ASSERT_EQ(0, pipe2(fds, O_NONBLOCK | O_CLOEXEC));
	PipeOutStream ps(fds[1]);
	uint8_t buf[64];

	GetVideoFormatRespMsg format(0, 0, 0);
	format.SetFormat(9);
	format.stream(ps);
	// Both replies write 20-byte images, and the first read already drained the first one, so the
	// second read sees only the admin reply.
	ASSERT_EQ(20, read(fds[0], buf, sizeof(buf)));
	// Only the payload part of the image, from byte 16, is checked here: status 0 and then format
	// 9.
	EXPECT_EQ(hexBytes("00 00 09 00"), std::vector<uint8_t>(buf + 16, buf + 20));

	AdminControlRespMsg admin(0, 0);
	admin.SetStatus(7);
	admin.stream(ps);
	ASSERT_EQ(20, read(fds[0], buf, sizeof(buf)));
	// Bytes 4 and 5 carry the id, and bytes 16 and 17 carry the status set above.
	EXPECT_EQ(hexBytes("6d 00"), std::vector<uint8_t>(buf + 4, buf + 6));
	EXPECT_EQ(hexBytes("07 00"), std::vector<uint8_t>(buf + 16, buf + 18));
	close(fds[0]);
	close(fds[1]);
}

TEST(Catalogue, SyncSnapshotPrinter)
{
	TempRoot root;
	openTestLog("/tmp/print.log");

	TakeSnapshotReqMsg msg(0, 98307);
	msg.SetSlot(3);
	msg.SetScale(4);
	msg.SetSync();
	zol::log << msg;
	// Only the mtype line reflects SetSync: 0x6e8000 is 110 shifted left by 16 plus 0x8000, and
	// source 0 adds nothing.
	std::vector<std::string> expected = { "TakeSnapshotReqMsg:", "   mtype   = 0x6e8000",
					      "   msgType = 110",    "   srcTid  = 0",
					      "   dstTid  = 98307",  "   size    = 20",
					      "   slot    = 3",	     "   scale   = 4" };
	EXPECT_EQ(expected, fileLines(root.host("/tmp/print.log")));
}

TEST(Catalogue, CreateWritesItsStandardErrorLines)
{
	TakeSnapshotRespMsg snapReader;
	AdminControlRespMsg adminReader;
	// A zeroed buffer in which only the id and, later, one field are set; 64 bytes covers the
	// deepest offset any reader here touches.
	std::vector<uint8_t> buf(64, 0);

	/* A buffer of another id still gets the line, then null. */
	msgwire::putBe16(buf.data() + 4, 110);
	// Capture starts before Create so that the fprintf and its fflush land in the captured text.
	testing::internal::CaptureStderr();
	EXPECT_EQ(nullptr, snapReader.Create(buf.data()));
	EXPECT_EQ("TakeSnapshotReqMsg::Create(): msgtype=110\n",
		  testing::internal::GetCapturedStderr());

	msgwire::putBe16(buf.data() + 4, 109);
	// Offset 16 is the first payload field: 4 bytes of type plus 12 bytes of text header.
	msgwire::putBe16(buf.data() + 16, 7);
	testing::internal::CaptureStderr();
	std::unique_ptr<MsgObj> admin(adminReader.Create(buf.data()));
	// The admin reply's Create writes two lines, its queue id and then the decoded status.
	EXPECT_EQ("AdminControlReqMsg::Create(): msgtype=109\nTIB_ADMIN_CNTRL_RESP_MSG_ID:status = "
		  "7\n",
		  testing::internal::GetCapturedStderr());
	ASSERT_TRUE(admin);
	// GetStatus reads back the 7 placed at offset 16.
	EXPECT_EQ(7, static_cast<AdminControlRespMsg &>(*admin).GetStatus());
}

TEST(Catalogue, MakeUsesThePrototypes)
{
	TempRoot root;
	openTestLog("/tmp/make.log");
	std::vector<uint8_t> buf(64, 0);

	/* Before Init no id has a prototype. */
	msgwire::putBe16(buf.data() + 4, 106);
	EXPECT_EQ(nullptr, MsgObj::Make(buf.data()));

	testing::internal::CaptureStderr();
	// Init reports its call on standard error and logs each prototype it registers to the stream
	// log.
	MsgObj::Init();
	EXPECT_EQ("MsgObj::Init() - called\n", testing::internal::GetCapturedStderr());

	// Make now finds a prototype for 106 and returns a new message of that id.
	std::unique_ptr<MsgObj> made(MsgObj::Make(buf.data()));
	ASSERT_TRUE(made);
	EXPECT_EQ(106, made->GetMsgType());

	msgwire::putBe16(buf.data() + 4, 98);
	// 98 has no prototype even after Init, so Make logs the miss and returns null.
	EXPECT_EQ(nullptr, MsgObj::Make(buf.data()));

	/* A second prototype of an id is refused. */
	std::unique_ptr<StreamControlReqMsg> twice(new StreamControlReqMsg(Exemplar()));

	// The log holds the first Make miss, the 23 registrations in Init's order, the miss for 98 and
	// the duplicate notice, in that order.
	std::vector<std::string> lines = fileLines(root.host("/tmp/make.log"));
	std::vector<std::string> expected = {
		"MsgObj::Make(): returning 0 for creation request of msgid: 106",
	};
	// Init registers the classes in this order, not sorted by id.
	const unsigned order[] = { 96,	97,  118, 119, 100, 101, 120, 121, 102, 103, 104, 105,
				   122, 123, 114, 116, 112, 106, 107, 110, 111, 108, 109 };
	for (unsigned id : order)
		expected.push_back("MsgObj::MsgObj(anExemplar) - adding msgid: " +
				   std::to_string(id));
	expected.push_back("MsgObj::Make(): returning 0 for creation request of msgid: 98");
	expected.push_back("MsgObj::MsgObj(anExemplar) - duplicate encountered!!!");
	EXPECT_EQ(expected, lines);
}

// One flag case: the IsSyncMsg and IsRemoteMsg expected for a source id and message id, with or
// without SetSync.
struct FlagCase {
	unsigned long src;
	unsigned short id;
	bool setSync;
	bool sync;
	bool remote;
};

void PrintTo(const FlagCase &c, std::ostream *os)
{
	*os << "src " << c.src << " id " << c.id << (c.setSync ? " SetSync" : "");
}

std::string flagCaseName(const ::testing::TestParamInfo<FlagCase> &info)
{
	const FlagCase &c = info.param;
	// Built only from letters and digits, because gtest test names must be identifiers.
	return "src" + std::to_string(c.src) + "id" + std::to_string(c.id) +
	       (c.setSync ? "SetSync" : "");
}

class HeaderFlagsTest : public ::testing::TestWithParam<FlagCase>
{
};

TEST_P(HeaderFlagsTest, FlagsShareTheWordWithTheSourceId)
{
	const FlagCase &c = GetParam();
	StreamControlReqMsg req(c.src, 0);
	StreamControlRespMsg resp(c.src, 0, 0);
	// An odd id picks the reply and an even id picks the request; both are built with the same
	// source, so only the id differs.
	MsgObj &msg = c.id & 1 ? static_cast<MsgObj &>(resp) : req;

	if (c.setSync)
		msg.SetSync();
	EXPECT_EQ(c.sync, msg.IsSyncMsg());
	// Sync is bit 15 and remote is bit 16 of the source: 32769 = 0x8001 reads as sync, 65538 =
	// 0x10002 as remote, 98307 = 0x18003 as both, and 131076 = 0x20004 as neither.
	EXPECT_EQ(c.remote, msg.IsRemoteMsg());
}

INSTANTIATE_TEST_SUITE_P(Catalogue, HeaderFlagsTest,
			 ::testing::Values(FlagCase{ 0, 106, false, false, false },
					   FlagCase{ 0, 106, true, true, false },
					   /* queue ids of the 2nd to 8th queues after boot */
					   FlagCase{ 32769, 106, false, true, false },
					   FlagCase{ 65538, 106, false, false, true },
					   FlagCase{ 98307, 106, false, true, true },
					   FlagCase{ 131076, 106, false, false, false },
					   FlagCase{ 163845, 106, false, true, false },
					   FlagCase{ 196614, 106, false, false, true },
					   FlagCase{ 229383, 106, false, true, true },
					   /* a response always reads as remote */
					   FlagCase{ 0, 107, false, false, true },
					   FlagCase{ 5, 107, true, true, true }),
			 flagCaseName);

TEST(Catalogue, ClearingAFlagClearsTheSourceIdBit)
{
	// 98307 = 0x18003 has both flag bits set. Clearing them leaves 0x0003 beside the id 0x006a in
	// the word, yet GetSrcTid still returns the full 98307, so the tid is kept apart from the
	// word.
	StreamControlReqMsg msg(98307, 0);
	msg.ClearSync();
	msg.ClearRemote();
	EXPECT_FALSE(msg.IsSyncMsg());
	EXPECT_FALSE(msg.IsRemoteMsg());
	EXPECT_EQ(0x006a0003u, msg.GetMtype());
	EXPECT_EQ(98307u, msg.GetSrcTid());
}

TEST(Catalogue, WordMappings)
{
	// Matching is exact: a different case, an empty word or a trailing space all fall back to 9,
	// the same value as hdmi.
	const std::pair<const char *, unsigned short> modes[] = {
		{ "hdmi", 9 },	    { "dvi", 8 },	{ "vga", 4 },	    { "svga", 5 },
		{ "xga", 6 },	    { "wxga", 7 },	{ "component", 3 }, { "svideo", 1 },
		{ "composite", 2 }, { "COMPOSITE", 9 }, { "", 9 },	    { "hdmi ", 9 },
	};
	for (const auto &m : modes) {
		EXPECT_EQ(m.second, SetVideoModeReqMsg::MapString2Mode(m.first)) << m.first;
		// Both classes must map every word to the same value.
		EXPECT_EQ(m.second, SetVideoFormatAndResolutionReqMsg::MapString2Mode(m.first))
			<< m.first;
	}

	// Only the exact word analog gives 2; anything else, including Analog and the empty word,
	// gives 1, the same value as digital.
	EXPECT_EQ(2, SetAudioSourceReqMsg::MapString2AudioSource("analog"));
	EXPECT_EQ(1, SetAudioSourceReqMsg::MapString2AudioSource("Analog"));
	EXPECT_EQ(1, SetAudioSourceReqMsg::MapString2AudioSource("digital"));
	EXPECT_EQ(1, SetAudioSourceReqMsg::MapString2AudioSource(""));
}

} /* namespace */
