/*
 * Builds the XML status page from sysfs reads and two synchronous queries to the video task, then
 * asks the LED task to toggle the status LED. The connection form of invoke ignores the request
 * and calls the argument form with an empty list. Each reading starts from a fall-back text that
 * stays when its source can't be read. The LED's state is a file-scope flag shared by every
 * request, so successive status pages alternate it.
 */
#include "StatusWebApi.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <new>

#include "CommObj.h"
#include "GetVideoFormatReqMsg.h"
#include "GetVideoFormatRespMsg.h"
#include "GetVideoResolutionReqMsg.h"
#include "GetVideoResolutionRespMsg.h"
#include "SetLedsReqMsg.h"
#include "XmlText.h"
#include "nqPath.h"

namespace
{

constexpr size_t kPageSize = 1024;

/* Offsets in the identity record at the start of the EEPROM. */
constexpr off_t kSerialOffset = 8;
constexpr size_t kSerialSize = 16;
constexpr off_t kMacOffset = 24;
constexpr size_t kMacSize = 6;

constexpr unsigned short kStatusLed = 0x02;
constexpr unsigned short kLedOn = 2;
constexpr unsigned short kLedOff = 1;

// Indexed by the format code minus one: code 1 gives "svideo" and code 9 gives "hdmi"; any other
// code leaves "unknown".
const char *const kInputTypeNames[] = {
	"svideo", "composite", "component", "vga", "svga", "xga", "wxga", "dvi", "hdmi",
};

/* What the handler last did to the status LED. */
bool statusLedIsOn = false;

int openDevice(const char *devicePath)
{
	std::string path = nqPathResolve(devicePath);
	return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

// Retries only when a signal interrupts; a short read is returned as is, and callers compare it
// with the size they asked for.
ssize_t readAt(int fd, void *buf, size_t size, off_t offset)
{
	ssize_t n;
	do {
		n = pread(fd, buf, size, offset);
	} while (n < 0 && errno == EINTR);
	return n;
}

ssize_t readStart(int fd, void *buf, size_t size)
{
	ssize_t n;
	do {
		n = read(fd, buf, size);
	} while (n < 0 && errno == EINTR);
	return n;
}

void readIdentity(std::string &mac, std::string &serial)
{
	mac = "BB:AA:DD:BB:AA:DD";
	serial = "not-available   ";

	int fd = openDevice("/sys/bus/i2c/devices/1-0050/eeprom");
	if (fd < 0)
		return;

	unsigned char m[kMacSize];
	// Six bytes in colon-separated hex take 17 characters, so the text with its NUL fits in 18.
	if (readAt(fd, m, sizeof(m), kMacOffset) == (ssize_t)sizeof(m)) {
		char text[18];
		snprintf(text, sizeof(text), "%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2],
			 m[3], m[4], m[5]);
		mac = text;
	}

	// One byte longer than the field and zeroed, so a full 16-byte read is always terminated.
	char s[kSerialSize + 1] = {};
	if (readAt(fd, s, kSerialSize, kSerialOffset) == (ssize_t)kSerialSize)
		serial = s;
	else
		serial = "not-available ";
	close(fd);
}

std::string readTemperature()
{
	int fd = openDevice("/sys/bus/i2c/devices/1-004c/temperature");
	if (fd < 0)
		return "not-available";

	/* Three characters hold every reading; the attribute ends in a line feed. */
	char t[4] = {};
	ssize_t n = readStart(fd, t, 3);
	close(fd);
	// Covers both a failed read (-1) and an empty attribute (0); a reading "45\n" gives n = 3 and
	// becomes "45".
	if (n < 1)
		return "not-available";
	if (t[n - 1] == '\n')
		t[n - 1] = '\0';
	return t;
}

std::string readStreamInfo()
{
	int fd = openDevice("/sys/class/gpio/gpio26/value");
	if (fd < 0)
		return "not-streaming";

	char v[2] = {};
	ssize_t n = readStart(fd, v, sizeof(v));
	close(fd);
	// Only a first character '1' counts as streaming; any other value, an empty read or an error
	// does not.
	return n >= 1 && v[0] == '1' ? "streaming: video" : "not-streaming";
}

} /* namespace */

bool StatusWebApi::invoke(struct MHD_Connection *, unsigned char *&out, unsigned int &outLength)
{
	return invoke(std::vector<std::string>(), out, outLength);
}

// A query is skipped when the task is missing or its request can't be allocated, and its error
// line is printed instead; with no resolution reply, inputInfo stays empty.
void StatusWebApi::queryVideoInput(std::string &typeName, std::string &inputInfo) const
{
	typeName = "unknown";
	inputInfo.clear();

	unsigned long dst;
	bool haveTask = destination("tVideoPhalTask", dst);

	GetVideoFormatReqMsg *formatReq =
		haveTask ? new (std::nothrow) GetVideoFormatReqMsg(owner_->GetTaskId(), dst)
			 : nullptr;
	GetVideoFormatRespMsg *format =
		formatReq ? static_cast<GetVideoFormatRespMsg *>(sendSync(formatReq)) : nullptr;
	if (format) {
		unsigned short code = format->GetFormat();
		if (code >= 1 && code <= 9)
			typeName = kInputTypeNames[code - 1];
		delete format;
	} else {
		fputs("error: couldn't determine the video-format\n", stderr);
	}

	GetVideoResolutionReqMsg *resReq =
		haveTask ? new (std::nothrow) GetVideoResolutionReqMsg(owner_->GetTaskId(), dst)
			 : nullptr;
	GetVideoResolutionRespMsg *res =
		resReq ? static_cast<GetVideoResolutionRespMsg *>(sendSync(resReq)) : nullptr;
	if (!res) {
		fputs("error: couldn't determine the video-resolution\n", stderr);
		return;
	}

	char info[32] = {};
	const char *name = typeName.c_str();
	// Every type but the two analogue ones, "unknown" included, prints the mode: 1920, 1080,
	// qualifier 1 and 30 Hz give "hdmi: 1920x1080p@30"; any qualifier but 1 prints 'i'.
	if (typeName != "composite" && typeName != "svideo") {
		snprintf(info, sizeof(info), "%s: %dx%d%c@%d", name, res->GetHorizontal(),
			 res->GetVertical(), res->GetQualifier() == 1 ? 'p' : 'i', res->GetHertz());
	} else {
		/* The receiver's standard detection tells the analogue standards apart. */
		switch (res->GetSdpStd()) {
		case 0:
			snprintf(info, sizeof(info), "%s: ntsc", name);
			break;
		case 4:
			snprintf(info, sizeof(info), "%s: pal-m", name);
			break;
		case 14:
			snprintf(info, sizeof(info), "%s: pal-bghid", name);
			break;
		default:
			snprintf(info, sizeof(info), "%s: unknown", name);
			break;
		}
	}
	inputInfo = info;
	delete res;
}

void StatusWebApi::toggleStatusLed() const
{
	unsigned long dst;
	if (!destination("tLedPhalTask", dst))
		return;

	// The flag flips before the request is built, so it changes even when allocation or the send
	// fails; only a missing LED task leaves it.
	unsigned short flags = statusLedIsOn ? kLedOff : kLedOn;
	statusLedIsOn = !statusLedIsOn;
	SetLedsReqMsg *request =
		new (std::nothrow) SetLedsReqMsg(owner_->GetTaskId(), dst, kStatusLed, flags);
	if (request)
		delete sendSync(request);
}

bool StatusWebApi::invoke(const std::vector<std::string> &args, unsigned char *&out,
			  unsigned int &outLength)
{
	out = nullptr;
	outLength = 0;
	if (!args.empty())
		return false;

	std::string mac, serial;
	readIdentity(mac, serial);
	std::string temperature = readTemperature();
	std::string typeName, inputInfo;
	queryVideoInput(typeName, inputInfo);
	std::string streamInfo = readStreamInfo();

	unsigned char *page = new (std::nothrow) unsigned char[kPageSize]();
	if (!page)
		return false;
	// Only the serial and the temperature are escaped; the MAC, input and stream texts come from
	// hex formatting, fixed word lists and numbers.
	int len = snprintf((char *)page, kPageSize,
			   "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><root><vynavb><status>"
			   "<type>%s</type><version>%s</version><serialNo>%s</serialNo>"
			   "<temperature>%s</temperature><macAddress>%s</macAddress>"
			   "<inputInfo>%s</inputInfo><streamInfo>%s</streamInfo>"
			   "</status></vynavb></root>\n",
			   "VYN-ORB", "v1.1.108", xmlEscape(serial.c_str()).c_str(),
			   xmlEscape(temperature.c_str()).c_str(), mac.c_str(), inputInfo.c_str(),
			   streamInfo.c_str());
	out = page;
	// snprintf returns the length the whole page would need, so a page over 1023 characters is
	// sent as the 1023 held, without the terminating NUL.
	outLength = len < (int)kPageSize ? (unsigned int)len : kPageSize - 1;

	toggleStatusLed();
	return true;
}
