/*
 * The byte images that leave the programs, each written through its real
 * channel and compared with fixed bytes.  The board is 32-bit ARM and this
 * host is 64-bit: both builds run this table, so both write these bytes.
 *
 * A queue message is compared as the board's queue holds it: the 4-byte
 * type word (little-endian), then the text.
 */
#include <arpa/inet.h>
#include <climits>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <ostream>
#include <stdint.h>
#include <string>
#include <sys/msg.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "../../runtime/tests/TempRoot.h"
#include "CNqProperty.h"
#include "MsgCatalogue.h"
#include "MsgQOutStream.h"
#include "MsgWire.h"
#include "OpenMaxApiControl.h"
#include "PipeOutStream.h"
#include "ZolCmd.h"
#include "eeprom_contents.h"

namespace
{

using Bytes = std::vector<uint8_t>;

// Parses whitespace-separated hex pairs until the text ends or no pair follows; %n gives the
// characters used. For example, "8a 01" gives {0x8a, 0x01}. %2x reads at most two digits, so
// "8a01" also gives two bytes.
Bytes hexBytes(const char *text)
{
	Bytes bytes;
	unsigned int byte;
	int used;
	while (sscanf(text, " %2x%n", &byte, &used) == 1) {
		bytes.push_back((uint8_t)byte);
		text += used;
	}
	return bytes;
}

// The inverse of hexBytes: lowercase pairs with single spaces and no trailing space, so results
// compare directly with the tables' strings. part holds " xx" plus its NUL.
std::string hexText(const Bytes &bytes)
{
	std::string text;
	char part[4];
	for (size_t i = 0; i < bytes.size(); i++) {
		snprintf(part, sizeof(part), i ? " %02x" : "%02x", bytes[i]);
		text += part;
	}
	return text;
}

/*
 * Every sample comes from the controller's task (the 7th queue of the
 * board) to the console's (the 4th), as a synchronous request, with payload
 * field i set to 0x8a01 + i: every top bit that a sign could spread is set.
 */
constexpr uint32_t kSrc = 196614;
constexpr uint32_t kDst = 98307;

// Builds the sample message of class M; the caller owns it. GetPayload reports how many fields M
// has, and field i gets 0x8a01 + i, so field 0 is 0x8a01 and field 1 is 0x8a02. The first header
// word ORs kSrc, the id shifted into the top 16 bits, and the sync flag; << binds tighter than |.
template <class M>
MsgObj *message(uint16_t id)
{
	MsgObj *msg = new M();
	// Sized for the largest payload any class may report.
	uint16_t fields[msgwire::kMaxFields];
	int count = msg->GetPayload(fields);
	for (int i = 0; i < count; i++)
		fields[i] = (uint16_t)(0x8a01 + i);
	msg->SetPayload(fields);
	msg->SetHeader(kSrc | (uint32_t)id << 16 | MsgObj::kSyncFlag, id, kSrc, kDst);
	return msg;
}

// One row drives all three MessageImageTest cases, and name also names the test instance.
struct MessageImages {
	const char *name;
	MsgObj *(*make)(uint16_t id);
	uint16_t id;
	/* Type word and text as queued. */
	const char *queued;
	/* The reply image in a FIFO; null for the classes that only log it. */
	const char *fifo;
};

// Each `queued` string is also parsed back by hexBytes in QueueFormReadsBack, so it has to stay in
// the spaced-pair form.
const MessageImages kMessages[] = {
	{ "SetLedsReqMsg", message<SetLedsReqMsg>, 96,
	  "00 63 80 06 00 60 00 00 00 03 00 06 00 01 80 03 "
	  "8a 01 8a 02 00 00 00 00",
	  nullptr },
	{ "SetLedsRespMsg", message<SetLedsRespMsg>, 97,
	  "00 63 80 06 00 61 00 00 00 03 00 06 00 01 80 03 "
	  "8a 01 00 00 00 00 00 00",
	  "06 80 63 00 61 00 00 00 06 00 03 00 03 80 01 00 "
	  "01 8a 00 00" },
	{ "SetVideoModeReqMsg", message<SetVideoModeReqMsg>, 100,
	  "00 67 80 06 00 64 00 00 00 03 00 06 00 01 80 03 "
	  "8a 01 00 00 00 00 00 00",
	  "06 80 67 00 64 00 00 00 06 00 03 00 03 80 01 00 "
	  "01 8a 00 00" },
	{ "SetVideoModeRespMsg", message<SetVideoModeRespMsg>, 101,
	  "00 67 80 06 00 65 00 00 00 03 00 06 00 01 80 03 "
	  "8a 01 00 00 00 00 00 00",
	  "06 80 67 00 65 00 00 00 06 00 03 00 03 80 01 00 "
	  "01 8a 00 00" },
	{ "GetVideoResolutionReqMsg", message<GetVideoResolutionReqMsg>, 102,
	  "00 67 80 06 00 66 00 00 00 03 00 06 00 01 80 03 "
	  "00 00 00 00",
	  nullptr },
	{ "GetVideoResolutionRespMsg", message<GetVideoResolutionRespMsg>, 103,
	  "00 67 80 06 00 67 00 00 00 03 00 06 00 01 80 03 "
	  "8a 01 8a 02 8a 03 8a 04 8a 05 8a 06 00 00 00 00",
	  "06 80 67 00 67 00 00 00 06 00 03 00 03 80 01 00 "
	  "01 8a 02 8a 03 8a 04 8a 05 8a 06 8a" },
	{ "SetVideoResolutionReqMsg", message<SetVideoResolutionReqMsg>, 104,
	  "00 6b 80 06 00 68 00 00 00 03 00 06 00 01 80 03 "
	  "8a 01 8a 02 8a 03 8a 04 00 00 00 00",
	  "06 80 6b 00 68 00 00 00 06 00 03 00 03 80 01 00 "
	  "01 8a 02 8a 03 8a 04 8a" },
	{ "SetVideoResolutionRespMsg", message<SetVideoResolutionRespMsg>, 105,
	  "00 6b 80 06 00 69 00 00 00 03 00 06 00 01 80 03 "
	  "8a 01 00 00 00 00 00 00",
	  "06 80 6b 00 69 00 00 00 06 00 03 00 03 80 01 00 "
	  "01 8a 00 00" },
	{ "StreamControlReqMsg", message<StreamControlReqMsg>, 106,
	  "00 6b 80 06 00 6a 00 00 00 03 00 06 00 01 80 03 "
	  "8a 01 8a 02 00 00 00 00",
	  nullptr },
	{ "StreamControlRespMsg", message<StreamControlRespMsg>, 107,
	  "00 6b 80 06 00 6b 00 00 00 03 00 06 00 01 80 03 "
	  "8a 01 00 00 00 00 00 00",
	  "06 80 6b 00 6b 00 00 00 06 00 03 00 03 80 01 00 "
	  "01 8a 00 00" },
	{ "AdminControlReqMsg", message<AdminControlReqMsg>, 108,
	  "00 6f 80 06 00 6c 00 00 00 03 00 06 00 01 80 03 "
	  "8a 01 8a 02 8a 03 8a 04 8a 05 00 00 00 00 00 00",
	  "06 80 6f 00 6c 00 00 00 06 00 03 00 03 80 01 00 "
	  "01 8a 02 8a 03 8a 04 8a 05 8a 00 00" },
	{ "AdminControlRespMsg", message<AdminControlRespMsg>, 109,
	  "00 6f 80 06 00 6d 00 00 00 03 00 06 00 01 80 03 "
	  "8a 01 00 00 00 00 00 00",
	  "06 80 6f 00 6d 00 00 00 06 00 03 00 03 80 01 00 "
	  "01 8a 00 00" },
	{ "TakeSnapshotReqMsg", message<TakeSnapshotReqMsg>, 110,
	  "00 6f 80 06 00 6e 00 00 00 03 00 06 00 01 80 03 "
	  "8a 01 8a 02 00 00 00 00",
	  nullptr },
	{ "TakeSnapshotRespMsg", message<TakeSnapshotRespMsg>, 111,
	  "00 6f 80 06 00 6f 00 00 00 03 00 06 00 01 80 03 "
	  "8a 01 00 00 00 00 00 00",
	  "06 80 6f 00 6f 00 00 00 06 00 03 00 03 80 01 00 "
	  "01 8a 00 00" },
	{ "SetLoggingModeReqMsg", message<SetLoggingModeReqMsg>, 112,
	  "00 73 80 06 00 70 00 00 00 03 00 06 00 01 80 03 "
	  "8a 01 8a 02 00 00 00 00",
	  "06 80 73 00 70 00 00 00 06 00 03 00 03 80 01 00 "
	  "01 8a 02 8a" },
	{ "SaveVideoFormatReqMsg", message<SaveVideoFormatReqMsg>, 114,
	  "00 73 80 06 00 72 00 00 00 03 00 06 00 01 80 03 "
	  "8a 01 00 00 00 00 00 00",
	  "06 80 73 00 72 00 00 00 06 00 03 00 03 80 01 00 "
	  "01 8a 00 00" },
	{ "SaveVideoResolutionReqMsg", message<SaveVideoResolutionReqMsg>, 116,
	  "00 77 80 06 00 74 00 00 00 03 00 06 00 01 80 03 "
	  "8a 01 8a 02 8a 03 8a 04 00 00 00 00",
	  "06 80 77 00 74 00 00 00 06 00 03 00 03 80 01 00 "
	  "01 8a 02 8a 03 8a 04 8a" },
	{ "GetVideoFormatReqMsg", message<GetVideoFormatReqMsg>, 118,
	  "00 77 80 06 00 76 00 00 00 03 00 06 00 01 80 03 "
	  "00 00 00 00",
	  nullptr },
	{ "GetVideoFormatRespMsg", message<GetVideoFormatRespMsg>, 119,
	  "00 77 80 06 00 77 00 00 00 03 00 06 00 01 80 03 "
	  "8a 01 8a 02 00 00 00 00",
	  "06 80 77 00 77 00 00 00 06 00 03 00 03 80 01 00 "
	  "01 8a 02 8a" },
	{ "SetAudioSourceReqMsg", message<SetAudioSourceReqMsg>, 120,
	  "00 7b 80 06 00 78 00 00 00 03 00 06 00 01 80 03 "
	  "8a 01 00 00 00 00 00 00",
	  "06 80 7b 00 78 00 00 00 06 00 03 00 03 80 01 00 "
	  "01 8a 00 00" },
	{ "SetAudioSourceRespMsg", message<SetAudioSourceRespMsg>, 121,
	  "00 7b 80 06 00 79 00 00 00 03 00 06 00 01 80 03 "
	  "8a 01 00 00 00 00 00 00",
	  "06 80 7b 00 79 00 00 00 06 00 03 00 03 80 01 00 "
	  "01 8a 00 00" },
	{ "SetVideoFormatAndResolutionReqMsg", message<SetVideoFormatAndResolutionReqMsg>, 122,
	  "00 7b 80 06 00 7a 00 00 00 03 00 06 00 01 80 03 "
	  "8a 01 8a 02 8a 03 8a 04 8a 05 00 00 00 00 00 00",
	  "06 80 7b 00 7a 00 00 00 06 00 03 00 03 80 01 00 "
	  "01 8a 02 8a 03 8a 04 8a 05 8a 00 00" },
	{ "SetVideoFormatAndResolutionRespMsg", message<SetVideoFormatAndResolutionRespMsg>, 123,
	  "00 7b 80 06 00 7b 00 00 00 03 00 06 00 01 80 03 "
	  "8a 01 00 00 00 00 00 00",
	  "06 80 7b 00 7b 00 00 00 06 00 03 00 03 80 01 00 "
	  "01 8a 00 00" },
};

/* The board's image of the one message waiting in `queue`. */
Bytes receiveQueued(int queue)
{
	// Laid out as msgrcv expects: a long type, then the text. The size passed counts the text
	// only. IPC_NOWAIT returns at once when the queue is empty, and type 0 takes the first
	// message.
	struct {
		long mtype;
		uint8_t text[512];
	} rx;
	ssize_t n = msgrcv(queue, &rx, sizeof(rx.text), 0, IPC_NOWAIT);
	if (n < 0)
		return {};
	// mtype is a long, 8 bytes on this host and 4 on the board. It is narrowed to the 4-byte type
	// word, so both builds produce the same image.
	Bytes image(msgwire::kTypeWordSize + n);
	msgwire::putLe32(image.data(), (uint32_t)rx.mtype);
	std::copy(rx.text, rx.text + n, image.begin() + msgwire::kTypeWordSize);
	return image;
}

// Makes gtest print the row's name in failure output instead of the struct's raw bytes.
void PrintTo(const MessageImages &c, std::ostream *os)
{
	*os << c.name;
}

class MessageImageTest : public ::testing::TestWithParam<MessageImages>
{
};

TEST_P(MessageImageTest, QueueForm)
{
	const MessageImages &c = GetParam();
	// Each case gets a private queue. It is removed before the comparison, so a failed EXPECT
	// leaves no queue behind.
	int queue = msgget(IPC_PRIVATE, IPC_CREAT | 0600);
	ASSERT_GE(queue, 0);

	std::unique_ptr<MsgObj> msg(c.make(c.id));
	MsgQOutStream os(queue);
	msg->stream(os);
	// When stream queued nothing, the image is empty and the comparison shows "" against the
	// expected bytes.
	Bytes queued = receiveQueued(queue);
	msgctl(queue, IPC_RMID, nullptr);

	EXPECT_EQ(c.queued, hexText(queued));
}

TEST_P(MessageImageTest, FifoForm)
{
	const MessageImages &c = GetParam();
	TempRoot root;
	int fds[2];
	// Non-blocking, so the single read below returns -1 instead of hanging when a class writes
	// nothing. A count of n <= 0 then becomes an empty image, matching the "" expected for a null
	// fifo.
	ASSERT_EQ(0, pipe2(fds, O_NONBLOCK | O_CLOEXEC));

	std::unique_ptr<MsgObj> msg(c.make(c.id));
	PipeOutStream ps(fds[1]);
	msg->stream(ps);
	// One read of up to 128 bytes, enough for the longest reply image in kMessages.
	uint8_t buf[128];
	ssize_t n = read(fds[0], buf, sizeof(buf));
	close(fds[0]);
	close(fds[1]);

	/* The classes without a reply image leave nothing in the FIFO. */
	EXPECT_EQ(c.fifo ? c.fifo : "", hexText(Bytes(buf, buf + (n > 0 ? n : 0))));
}

/* The board's reading of its own queue image gives the sample back. */
TEST_P(MessageImageTest, QueueFormReadsBack)
{
	const MessageImages &c = GetParam();
	// A static local is set up once per process: MsgObj::Init runs before the first Make in any
	// parameter, and the comma expression yields true.
	static const bool catalogued = (MsgObj::Init(), true);
	ASSERT_TRUE(catalogued);
	Bytes image = hexBytes(c.queued);
	// Pads to the type word plus 512 zero bytes, the text size receiveQueued accepts, so Make gets
	// a buffer as long as a received one.
	image.resize(msgwire::kTypeWordSize + 512, 0);

	std::unique_ptr<MsgObj> sample(c.make(c.id));
	// Make builds the object from the image. The ASSERT stops the case before a null result is
	// used.
	std::unique_ptr<MsgObj> back(MsgObj::Make(image.data()));
	ASSERT_TRUE(back);
	uint16_t want[msgwire::kMaxFields], got[msgwire::kMaxFields];
	int count = sample->GetPayload(want);
	ASSERT_EQ(count, back->GetPayload(got));
	// Compares the payload fields as raw bytes in host order, count fields on each side.
	EXPECT_EQ(Bytes((uint8_t *)want, (uint8_t *)(want + count)),
		  Bytes((uint8_t *)got, (uint8_t *)(got + count)));
	EXPECT_EQ(kSrc, back->GetSrcTid());
	EXPECT_EQ(kDst, back->GetDstTid());
}

std::string messageName(const ::testing::TestParamInfo<MessageImages> &info)
{
	// The name becomes the instance's suffix in test names, so it must be letters, digits or
	// underscores, as all rows are.
	return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Messages, MessageImageTest, ::testing::ValuesIn(kMessages), messageName);

/* The control datagram, as the media daemon receives it on its port. */
struct DatagramImage {
	const char *name;
	ZolCmd cmd;
	const char *bytes;
};

// The second row mixes negative, INT32_MIN and -1 words, so both the byte image and the decode
// round trip show how signed words travel.
const DatagramImage kDatagrams[] = {
	{ "ApplyNewConfig", ZolCmd(ZOLCMD_APPLYNEWCFG, 1920, 1080, 60, 0, 1),
	  "1e 00 00 00 80 07 00 00 38 04 00 00 3c 00 00 00 00 00 00 00 01 00 00 00" },
	{ "SignedWords", ZolCmd(ZOLCMD_SWITCH_AUDIO_COMPONENT, 1, -2, 0x12345678, INT32_MIN, -1),
	  "69 00 00 00 01 00 00 00 fe ff ff ff 78 56 34 12 00 00 00 80 ff ff ff ff" },
};

void PrintTo(const DatagramImage &c, std::ostream *os)
{
	*os << c.name;
}

class DatagramImageTest : public ::testing::TestWithParam<DatagramImage>
{
};

TEST_P(DatagramImageTest, SentOnTheControlPort)
{
	const DatagramImage &c = GetParam();
	// Bound to loopback port 0 so the kernel chooses a free port. getsockname reads that port
	// back, and it is handed to OpenMaxApiControl before Init and Send.
	int rx = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
	ASSERT_GE(rx, 0);
	sockaddr_in addr = {};
	addr.sin_family = AF_INET;
	addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	socklen_t len = sizeof(addr);
	ASSERT_EQ(0, bind(rx, (const sockaddr *)&addr, sizeof(addr)));
	ASSERT_EQ(0, getsockname(rx, (sockaddr *)&addr, &len));

	OpenMaxApiControl::SetPort(ntohs(addr.sin_port));
	ASSERT_TRUE(OpenMaxApiControl::Init());
	ASSERT_TRUE(OpenMaxApiControl::Send(c.cmd));
	uint8_t buf[64];
	// Takes one datagram into 64 bytes, room for the 24-byte images in kDatagrams.
	ssize_t n = recv(rx, buf, sizeof(buf), 0);
	close(rx);

	ASSERT_GT(n, 0);
	EXPECT_EQ(c.bytes, hexText(Bytes(buf, buf + n)));

	// Decodes the received bytes again and compares all six words as int32 values.
	ZolCmd back = ZolCmd::decode(buf, n);
	EXPECT_EQ(std::vector<int32_t>(
			  { c.cmd.code, c.cmd.p1, c.cmd.p2, c.cmd.p3, c.cmd.p4, c.cmd.p5 }),
		  std::vector<int32_t>({ back.code, back.p1, back.p2, back.p3, back.p4, back.p5 }));
}

std::string datagramName(const ::testing::TestParamInfo<DatagramImage> &info)
{
	return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Datagrams, DatagramImageTest, ::testing::ValuesIn(kDatagrams),
			 datagramName);

/* The board identity record at the start of the EEPROM. */
TEST(RecordImage, Eeprom)
{
	eeprom_contents_t rec;
	rec.version = version_t(2, 7, 0x8a34);
	const char serial[] = "ZOL-0001234567";
	// The serial is copied without its terminating NUL.
	std::copy(serial, serial + sizeof(serial) - 1, rec.serialnum);
	const uint8_t mac1[] = { 0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e };
	const uint8_t mac2[] = { 0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0xff };
	std::copy(mac1, mac1 + 6, rec.mac1);
	std::copy(mac2, mac2 + 6, rec.mac2);
	rec.reserved[15] = 0x80;

	// The buffer is one byte longer than the record and pre-filled with 0xee. The final "ee" in
	// the expected text shows that the encoder wrote exactly kEepromRecordSize bytes and nothing
	// past them.
	Bytes out(kEepromRecordSize + 1, 0xee);
	eepromContentsEncode(rec, out.data());

	EXPECT_EQ("0c 0f fe e0 02 07 34 8a 5a 4f 4c 2d 30 30 30 31 32 33 34 35 36 37 00 00 "
		  "00 1a 2b 3c 4d 5e 00 1a 2b 3c 4d ff 00 00 00 00 00 00 00 00 00 00 00 00 "
		  "00 00 00 80 0c 0f fe e0 ee",
		  hexText(out));
}

/* The property file as the controller rewrites it: sorted, one line a key. */
TEST(RecordImage, PropertyFile)
{
	TempRoot root;
	CNqProperty props("/properties.txt", nullptr, nullptr);
	// Keys are set out of order and with INT_MIN and INT_MAX, so the expected image shows both the
	// line order and full-width signed values.
	props.setProperty("video.hertz", 60);
	props.setProperty("audio.gain", INT_MIN);
	props.setProperty("unit", "zol board");
	props.setProperty("fan.max", INT_MAX);
	ASSERT_TRUE(props.store());

	// Reads the file from under the temporary root that the property object wrote into.
	std::string text = root.read("/properties.txt");
	EXPECT_EQ("61 75 64 69 6f 2e 67 61 69 6e 3d 2d 32 31 34 37 34 38 33 36 34 38 0a "
		  "66 61 6e 2e 6d 61 78 3d 32 31 34 37 34 38 33 36 34 37 0a "
		  "75 6e 69 74 3d 7a 6f 6c 20 62 6f 61 72 64 0a "
		  "76 69 64 65 6f 2e 68 65 72 74 7a 3d 36 30 0a",
		  hexText(Bytes(text.begin(), text.end())));
}

} /* namespace */
