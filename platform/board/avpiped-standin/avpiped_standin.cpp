/*
 * Stand-in for the media pipeline daemon of the board tree.
 *
 * It takes the daemon's command line, records it in
 * $ZOL_ROOT/var/log/standin.log like the other stand-ins, binds the control
 * socket (UDP 127.0.0.1:31415) and appends one line per received datagram to
 * $ZOL_ROOT/var/log/avpiped.log.  A snapshot command writes a small JPEG
 * into the slot file; a stop command ends it.  Nothing is encoded or sent.
 */
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <getopt.h>
#include <netinet/in.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include <jpeglib.h>

namespace
{

const uint16_t kControlPort = 31415;
const int kCodeStop = 9;
const int kCodeSnapshot = 13;

// With ZOL_ROOT set to /tmp/b, /var/log/avpiped.log becomes /tmp/b/var/log/avpiped.log; an unset
// or empty ZOL_ROOT leaves the path as given.
std::string boardPath(const char *devicePath)
{
	const char *root = getenv("ZOL_ROOT");
	if (!root || !*root)
		return devicePath;
	return std::string(root) + devicePath;
}

void appendLine(const char *devicePath, const std::string &line)
{
	std::string text = line + "\n";
	// O_NOFOLLOW refuses a symbolic link as the final component; a failed open drops the line
	// silently.
	int fd = open(boardPath(devicePath).c_str(),
		      O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
	if (fd < 0)
		return;
	/* One write per line, so that concurrent writers never interleave. */
	if (write(fd, text.data(), text.size()) < 0)
		perror("avpiped stand-in: log");
	close(fd);
}

// Little-endian words at 4-byte steps: the bytes 0D 00 00 00 read as 13.
int32_t wordAt(const uint8_t *bytes, int index)
{
	const uint8_t *p = bytes + 4 * index;
	uint32_t v =
		(uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
	return (int32_t)v;
}

/* A 32 by 24 colour gradient, baseline JFIF, 4:2:0. */
bool writeSnapshot(int slot)
{
	char devicePath[64];
	snprintf(devicePath, sizeof(devicePath), "/mnt/zol/snapshots/slot%d.jpg", slot);
	FILE *out = fopen(boardPath(devicePath).c_str(), "wbe");
	if (!out) {
		fprintf(stderr, "avpiped stand-in: cannot write %s: %s\n", devicePath,
			strerror(errno));
		return false;
	}

	const int width = 32;
	const int height = 24;
	jpeg_compress_struct cinfo;
	jpeg_error_mgr jerr;
	cinfo.err = jpeg_std_error(&jerr);
	jpeg_create_compress(&cinfo);
	jpeg_stdio_dest(&cinfo, out);
	cinfo.image_width = width;
	cinfo.image_height = height;
	cinfo.input_components = 3;
	// The colour space must be set before jpeg_set_defaults, which picks its defaults from it.
	cinfo.in_color_space = JCS_RGB;
	jpeg_set_defaults(&cinfo);
	jpeg_set_quality(&cinfo, 90, TRUE);
	jpeg_start_compress(&cinfo, TRUE);

	unsigned char row[width * 3];
	while (cinfo.next_scanline < cinfo.image_height) {
		int y = (int)cinfo.next_scanline;
		for (int x = 0; x < width; x++) {
			// Red rises by 8 per column up to 248, green by 10 per row up to 230, and blue is slot
			// times 16 kept to 8 bits.
			row[3 * x] = (unsigned char)(x * 8);
			row[3 * x + 1] = (unsigned char)(y * 10);
			row[3 * x + 2] = (unsigned char)(slot * 16);
		}
		JSAMPROW rows[1] = { row };
		jpeg_write_scanlines(&cinfo, rows, 1);
	}
	jpeg_finish_compress(&cinfo);
	jpeg_destroy_compress(&cinfo);
	// Encoding errors go to libjpeg's standard handler, so only the final close is reported here.
	return fclose(out) == 0;
}

} /* namespace */

int main(int argc, char **argv)
{
	std::string commandLine = "avpiped.xv5T";
	for (int i = 1; i < argc; i++)
		commandLine += std::string(" ") + argv[i];
	appendLine("/var/log/standin.log", commandLine);

	static const option longOptions[] = {
		{ "interlaced", required_argument, nullptr, 'i' },
		{ "width", required_argument, nullptr, 'w' },
		{ "height", required_argument, nullptr, 'h' },
		{ "framerate", required_argument, nullptr, 'f' },
		{ "audio", required_argument, nullptr, 'a' },
		{ nullptr, 0, nullptr, 0 },
	};
	int opt;
	// Options are only checked; their values are never used.
	while ((opt = getopt_long(argc, argv, "i:w:h:f:a:", longOptions, nullptr)) != -1) {
		if (opt == '?') {
			fprintf(stderr, "usage: avpiped [-i N] [-w N] [-h N] [-f N] [-a N]\n");
			return 1;
		}
	}

	int sock = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
	if (sock < 0) {
		perror("avpiped stand-in: socket");
		return 1;
	}
	int one = 1;
	// SO_REUSEADDR lets a restarted process bind the port again at once.
	setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
	sockaddr_in addr;
	memset(&addr, 0, sizeof(addr));
	addr.sin_family = AF_INET;
	addr.sin_port = htons(kControlPort);
	// Loopback only, so only local processes can send commands.
	addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	if (bind(sock, (sockaddr *)&addr, sizeof(addr)) < 0) {
		perror("avpiped stand-in: bind 127.0.0.1:31415");
		close(sock);
		return 1;
	}
	appendLine("/var/log/avpiped.log", "listening on 127.0.0.1:31415");

	for (;;) {
		uint8_t packet[32];
		// At most 32 bytes are kept; the rest of a longer datagram is discarded.
		ssize_t n = recv(sock, packet, sizeof(packet), 0);
		if (n < 0 && errno == EINTR)
			continue;
		// A failed recv ends the loop, and so does an empty datagram, which returns 0.
		if (n <= 0)
			break;
		/* Words the datagram did not reach read as 0. */
		if (n < (ssize_t)sizeof(packet))
			memset(packet + n, 0, sizeof(packet) - (size_t)n);

		// Six words use the first 24 bytes of the packet.
		int32_t w[6];
		for (int i = 0; i < 6; i++)
			w[i] = wordAt(packet, i);
		char line[160];
		snprintf(line, sizeof(line), "datagram %d %d %d %d %d %d (%zd bytes)", w[0], w[1],
			 w[2], w[3], w[4], w[5], n);
		appendLine("/var/log/avpiped.log", line);

		// The second word picks the slot number of the snapshot file.
		if (w[0] == kCodeSnapshot)
			writeSnapshot(w[1]);
		else if (w[0] == kCodeStop)
			break;
	}
	close(sock);
	return 0;
}
