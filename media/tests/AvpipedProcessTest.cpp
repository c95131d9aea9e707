/*
 * avpiped as a process on a board tree, steered by control datagrams on
 * 127.0.0.1:31415 and heard on its UDP outputs.  The test binary runs in
 * fresh namespaces (nsrun), each case in its own, so the fixed ports are
 * private.  AAC is decoded with libavcodec, snapshots with libjpeg.
 */
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <initializer_list>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <jpeglib.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace
{

using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Datagram = std::vector<unsigned char>;

bool isolated()
{
	char self[64] = {}, init[64] = {};
	ssize_t a = readlink("/proc/self/ns/net", self, sizeof(self) - 1);
	ssize_t b = readlink("/proc/1/ns/net", init, sizeof(init) - 1);
	return a > 0 && (b <= 0 || std::string(self) != std::string(init));
}

/* A UDP receiver on one of the daemon's output ports. */
class Receiver
{
public:
	explicit Receiver(unsigned short port)
	{
		fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
		int size = 8 << 20;
		setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
		struct sockaddr_in addr = {};
		addr.sin_family = AF_INET;
		addr.sin_port = htons(port);
		addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		bound_ = bind(fd_, reinterpret_cast<struct sockaddr *>(&addr), sizeof(addr)) == 0;
	}
	~Receiver() { close(fd_); }

	bool bound() const { return bound_; }

	/* The next datagram, or an empty one after the time-out. */
	Datagram next(std::chrono::milliseconds timeout)
	{
		struct pollfd p = { fd_, POLLIN, 0 };
		if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0)
			return {};
		Datagram d(70000);
		ssize_t n = recv(fd_, d.data(), d.size(), 0);
		d.resize(n > 0 ? static_cast<size_t>(n) : 0);
		return d;
	}

	std::vector<Datagram> collect(size_t count, std::chrono::milliseconds timeout)
	{
		std::vector<Datagram> all;
		auto deadline = Clock::now() + timeout;
		while (all.size() < count && Clock::now() < deadline) {
			Datagram d = next(100ms);
			if (!d.empty())
				all.push_back(std::move(d));
		}
		return all;
	}

	/* Reads until nothing came for a while; false if it never went quiet. */
	bool drainUntilQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit)
	{
		auto deadline = Clock::now() + limit;
		while (Clock::now() < deadline) {
			if (next(quiet).empty())
				return true;
		}
		return false;
	}

private:
	int fd_;
	bool bound_;
};

/* What libavcodec makes of a run of AAC datagrams. */
struct AacResult {
	int frames = 0;
	int errors = 0;
	int sampleRate = 0;
	int channels = 0;
	double frequency = 0; /* of the left channel, from its zero crossings */
};

AacResult decodeAac(const std::vector<Datagram> &datagrams)
{
	AacResult r;
	const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_AAC);
	AVCodecContext *ctx = avcodec_alloc_context3(codec);
	avcodec_open2(ctx, codec, nullptr);
	AVPacket *pkt = av_packet_alloc();
	AVFrame *frame = av_frame_alloc();
	std::vector<float> left;

	for (const Datagram &d : datagrams) {
		av_new_packet(pkt, static_cast<int>(d.size()));
		std::copy(d.begin(), d.end(), pkt->data);
		if (avcodec_send_packet(ctx, pkt) < 0)
			r.errors++;
		av_packet_unref(pkt);
		while (avcodec_receive_frame(ctx, frame) == 0) {
			r.frames++;
			r.sampleRate = frame->sample_rate;
			r.channels = frame->ch_layout.nb_channels;
			if (frame->format == AV_SAMPLE_FMT_FLTP) {
				const float *s = reinterpret_cast<const float *>(frame->data[0]);
				left.insert(left.end(), s, s + frame->nb_samples);
			}
		}
	}

	/* The encoder's start-up and the decoder's priming are left out. */
	const size_t skip = 4096;
	if (left.size() > skip + 4800 && r.sampleRate > 0) {
		int crossings = 0;
		for (size_t i = skip + 1; i < left.size(); i++)
			if (left[i - 1] < 0 && left[i] >= 0)
				crossings++;
		r.frequency = crossings * static_cast<double>(r.sampleRate) /
			      static_cast<double>(left.size() - skip - 1);
	}
	av_frame_free(&frame);
	av_packet_free(&pkt);
	avcodec_free_context(&ctx);
	return r;
}

bool adts(const Datagram &d)
{
	return d.size() >= 7 && d[0] == 0xFF && (d[1] & 0xF6) == 0xF0;
}

bool wholeJpeg(const std::string &path, unsigned int width, unsigned int height)
{
	std::ifstream in(path, std::ios::binary);
	std::string bytes((std::istreambuf_iterator<char>(in)), {});
	if (bytes.size() < 4 || bytes.compare(bytes.size() - 2, 2, "\xFF\xD9") != 0)
		return false;
	jpeg_decompress_struct cinfo;
	jpeg_error_mgr jerr;
	cinfo.err = jpeg_std_error(&jerr);
	jpeg_create_decompress(&cinfo);
	jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
	bool ok = jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK && cinfo.image_width == width &&
		  cinfo.image_height == height && cinfo.num_components == 3;
	if (ok) {
		jpeg_start_decompress(&cinfo);
		std::vector<unsigned char> row(cinfo.output_width * cinfo.output_components);
		JSAMPROW p = row.data();
		while (cinfo.output_scanline < cinfo.output_height)
			jpeg_read_scanlines(&cinfo, &p, 1);
		jpeg_finish_decompress(&cinfo);
	}
	jpeg_destroy_decompress(&cinfo);
	return ok;
}

class MediaAvpiped : public ::testing::Test
{
protected:
	void SetUp() override
	{
		if (!isolated())
			GTEST_SKIP() << "needs fresh namespaces: run under platform/testing/nsrun";
		char tmpl[] = "/tmp/media-avpiped-XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		root = tmpl;
		std::string mkboard = std::string(ZOL_SOURCE_DIR) + "/platform/board/mkboard " +
				      root + " " + ZOL_BINARY_DIR;
		ASSERT_EQ(system(mkboard.c_str()), 0);
		control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
	}

	void TearDown() override
	{
		if (pid > 0) {
			send({ 9 });
			if (!exited(10s)) {
				kill(pid, SIGKILL);
				waitpid(pid, nullptr, 0);
			}
		}
		if (control >= 0)
			close(control);
		if (!root.empty()) {
			ASSERT_EQ(system(("rm -rf " + root).c_str()), 0);
		}
	}

	void start(const std::vector<std::string> &options)
	{
		std::string exe = std::string(ZOL_BINARY_DIR) + "/media/avpiped";
		std::string log = root + "/avpiped.log";
		pid = fork();
		ASSERT_GE(pid, 0);
		if (pid == 0) {
			setenv("ZOL_ROOT", root.c_str(), 1);
			setenv("ALSA_CONFIG_PATH", (root + "/etc/asound.conf").c_str(), 1);
			int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
			dup2(fd, 1);
			dup2(fd, 2);
			std::vector<char *> argv;
			argv.push_back(const_cast<char *>("avpiped.xv5T"));
			for (const std::string &o : options)
				argv.push_back(const_cast<char *>(o.c_str()));
			argv.push_back(nullptr);
			execv(exe.c_str(), argv.data());
			_exit(127);
		}
	}

	/* The control socket is bound (or the daemon is gone). */
	bool ready()
	{
		auto deadline = Clock::now() + 10s;
		while (Clock::now() < deadline) {
			std::ifstream udp("/proc/net/udp");
			std::string text((std::istreambuf_iterator<char>(udp)), {});
			if (text.find("0100007F:7AB7") != std::string::npos)
				return true;
			if (waitpid(pid, &status, WNOHANG) == pid) {
				pid = -1;
				return false;
			}
			std::this_thread::sleep_for(10ms);
		}
		return false;
	}

	void send(std::initializer_list<int32_t> words, size_t length = 24)
	{
		unsigned char bytes[24] = {};
		size_t i = 0;
		for (int32_t w : words) {
			for (int b = 0; b < 4; b++)
				bytes[4 * i + b] = static_cast<unsigned char>(
					static_cast<uint32_t>(w) >> (8 * b));
			i++;
		}
		struct sockaddr_in addr = {};
		addr.sin_family = AF_INET;
		addr.sin_port = htons(31415);
		addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		sendto(control, bytes, length, 0, reinterpret_cast<struct sockaddr *>(&addr),
		       sizeof(addr));
	}

	bool exited(std::chrono::seconds limit)
	{
		auto deadline = Clock::now() + limit;
		while (Clock::now() < deadline) {
			if (waitpid(pid, &status, WNOHANG) == pid) {
				pid = -1;
				return true;
			}
			std::this_thread::sleep_for(10ms);
		}
		return false;
	}

	std::string log() const
	{
		std::ifstream in(root + "/avpiped.log");
		return std::string((std::istreambuf_iterator<char>(in)), {});
	}

	bool logShows(const std::string &text, std::chrono::seconds limit = 10s) const
	{
		auto deadline = Clock::now() + limit;
		while (Clock::now() < deadline) {
			if (log().find(text) != std::string::npos)
				return true;
			std::this_thread::sleep_for(10ms);
		}
		return false;
	}

	/* A fresh run of decoded audio, after what was on its way is gone. */
	AacResult listen(Receiver &audio, size_t count = 300)
	{
		audio.drainUntilQuiet(0ms, 200ms);
		std::vector<Datagram> d = audio.collect(count, 10s);
		for (const Datagram &one : d)
			EXPECT_TRUE(adts(one)) << "datagram of " << one.size() << " bytes";
		EXPECT_EQ(d.size(), count);
		return decodeAac(d);
	}

	std::string root;
	pid_t pid = -1;
	int status = 0;
	int control = -1;
};

TEST_F(MediaAvpiped, StreamsAudioAndVideoTakesASnapshotAndStops)
{
	Receiver audio(27183), video(27182);
	ASSERT_TRUE(audio.bound() && video.bound());
	start({ "-w", "640", "-h", "480", "-i", "0", "-f", "30", "-a", "1" });
	ASSERT_TRUE(ready()) << log();

	/* Nothing leaves before the streams are switched on. */
	EXPECT_TRUE(audio.next(300ms).empty());
	EXPECT_TRUE(video.next(10ms).empty());

	send({ 7 });
	AacResult aac = listen(audio);
	EXPECT_EQ(aac.errors, 0);
	EXPECT_GT(aac.frames, 250);
	EXPECT_EQ(aac.sampleRate, 48000);
	EXPECT_EQ(aac.channels, 2);
	EXPECT_NEAR(aac.frequency, 984.375, 30) << "the digital input's tone";

	Datagram h264 = video.next(5s);
	ASSERT_GE(h264.size(), 5u);
	EXPECT_EQ(h264[0], 0);
	EXPECT_EQ(h264[1], 0);
	EXPECT_TRUE(h264[2] == 1 || (h264[2] == 0 && h264[3] == 1)) << "an Annex B start code";

	/* Stop-audio-stream: the encoder runs on, nothing is sent. */
	send({ 20 });
	EXPECT_TRUE(audio.drainUntilQuiet(300ms, 3s));

	send({ 13, 3 });
	std::string slot = root + "/mnt/zol/snapshots/slot3.jpg";
	auto deadline = Clock::now() + 10s;
	while (!wholeJpeg(slot, 640, 480) && Clock::now() < deadline)
		std::this_thread::sleep_for(20ms);
	EXPECT_TRUE(wholeJpeg(slot, 640, 480)) << log();
	EXPECT_TRUE(logShows("jpeg[03:00001] took: "));

	send({ 9 });
	ASSERT_TRUE(exited(10s)) << log();
	EXPECT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 0);
	std::string out = log();
	EXPECT_THAT(out, HasSubstr("received ZOLCMD_START\n"));
	EXPECT_THAT(out, HasSubstr("*** Audio Encode End ***"));
	EXPECT_THAT(out, HasSubstr("*** Video Encode End ***"));
	EXPECT_THAT(out, HasSubstr("*** DONE (main) !!!! ***"));
}

TEST_F(MediaAvpiped, LongOptionsAnalogInputAndSourceSwitch)
{
	Receiver audio(27183);
	ASSERT_TRUE(audio.bound());
	start({ "--width=640", "--height", "480", "--interlaced=0", "--framerate=30",
		"--audio=2" });
	ASSERT_TRUE(ready()) << log();
	std::string out = log();
	EXPECT_THAT(out, HasSubstr("*** processing <audio> option 1n ***\n"
				   "*** processing <audio> option 2n ***\n"
				   "aac_codec: aaclc\n"
				   "aac_channnels :2\n"
				   "aac_bitrate : 192000\n"
				   "aac_samplerate : 48000\n"
				   "aac_format :ADTS\n"
				   "video_interlaced: 0\n"
				   "h264_width: 640\n"
				   "h264_height:480\n"
				   "h264_framerate : 30\n"
				   "h264_bitrate: 3000000\n"
				   "===============================\n"
				   "Avpiped\n"));

	send({ 11 });
	EXPECT_NEAR(listen(audio).frequency, 515.625, 30) << "the analog input's tone";

	send({ 105, 1 });
	ASSERT_TRUE(logShows("Audio driver configuration changed. Source: 1 \n"));
	EXPECT_NEAR(listen(audio).frequency, 984.375, 30) << "after the switch to digital";

	send({ 104 });
	ASSERT_TRUE(logShows("*** done waiting on audio threads ***"));
	EXPECT_TRUE(audio.drainUntilQuiet(300ms, 3s));

	/* A restarted audio pipeline sends only once its flag is set again. */
	send({ 103, 2 });
	ASSERT_TRUE(logShows("*** StartAudioThread():  AUDIO thread created"));
	EXPECT_TRUE(audio.next(300ms).empty());
	send({ 11 });
	EXPECT_NEAR(listen(audio).frequency, 515.625, 30);

	send({ 9 });
	ASSERT_TRUE(exited(10s)) << log();
	EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(MediaAvpiped, ShortDatagramIsCarriedOutAndAnEmptyOneEndsTheDaemon)
{
	Receiver audio(27183);
	ASSERT_TRUE(audio.bound());
	start({ "-w", "320", "-h", "240", "-f", "30", "-a", "1" });
	ASSERT_TRUE(ready()) << log();

	send({ 7 }, 4);
	EXPECT_FALSE(audio.next(5s).empty());

	send({}, 0);
	ASSERT_TRUE(exited(10s)) << log();
	EXPECT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 0);
	EXPECT_THAT(log(), HasSubstr("*** DONE (main) !!!! ***"));
}

TEST_F(MediaAvpiped, InterruptEndsOnlyTheAudio)
{
	Receiver audio(27183), video(27182);
	ASSERT_TRUE(audio.bound() && video.bound());
	start({ "-w", "320", "-h", "240", "-f", "30", "-a", "1" });
	ASSERT_TRUE(ready()) << log();
	send({ 7 });
	ASSERT_FALSE(audio.next(5s).empty());

	kill(pid, SIGINT);
	ASSERT_TRUE(logShows("*** Audio Encode End ***"));
	EXPECT_TRUE(audio.drainUntilQuiet(300ms, 3s));
	kill(pid, SIGINT);

	/* Video and the control socket are still there. */
	video.drainUntilQuiet(0ms, 1s);
	EXPECT_FALSE(video.next(5s).empty());
	send({ 13, 9 });
	auto deadline = Clock::now() + 10s;
	std::string slot = root + "/mnt/zol/snapshots/slot9.jpg";
	while (!wholeJpeg(slot, 320, 240) && Clock::now() < deadline)
		std::this_thread::sleep_for(20ms);
	EXPECT_TRUE(wholeJpeg(slot, 320, 240));

	send({ 9 });
	ASSERT_TRUE(exited(10s)) << log();
	EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(MediaAvpiped, WithoutAudioOptionNoAudioThreadRuns)
{
	Receiver audio(27183);
	ASSERT_TRUE(audio.bound());
	start({ "-w", "320", "-h", "240", "-f", "25" });
	ASSERT_TRUE(ready()) << log();
	send({ 7 });
	send({ 104 });
	ASSERT_TRUE(logShows("*** done waiting on audio threads ***"));
	EXPECT_TRUE(audio.next(300ms).empty());
	EXPECT_THAT(log(), Not(HasSubstr("AUDIO thread created")));

	send({ 9 });
	ASSERT_TRUE(exited(10s)) << log();
	EXPECT_EQ(WEXITSTATUS(status), 0);
}

std::string badLineName(const ::testing::TestParamInfo<std::vector<std::string>> &info)
{
	static const char *const names[] = { "NoFrameRate", "LettersForWidth", "ExtraWord",
					     "UnknownOption", "MissingArgument" };
	return names[info.index];
}

class MediaAvpipedUsage : public MediaAvpiped,
			  public ::testing::WithParamInterface<std::vector<std::string>>
{
};

INSTANTIATE_TEST_SUITE_P(
	BadLines, MediaAvpipedUsage,
	::testing::Values(std::vector<std::string>{ "-w", "1280", "-h", "720" },
			  std::vector<std::string>{ "-w", "abc", "-h", "720", "-f", "30" },
			  std::vector<std::string>{ "-w", "1280", "-h", "720", "-f", "30", "more" },
			  std::vector<std::string>{ "-x", "1", "-w", "1280", "-h", "720", "-f",
						    "30" },
			  std::vector<std::string>{ "-w", "1280", "-h", "720", "-f" }),
	badLineName);

TEST_P(MediaAvpipedUsage, BadCommandLineExitsWithUsageBeforeTheBanner)
{
	start(GetParam());
	ASSERT_TRUE(exited(10s));
	EXPECT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 1);
	std::string out = log();
	EXPECT_THAT(out, HasSubstr("--width"));
	EXPECT_THAT(out, HasSubstr("--framerate"));
	EXPECT_THAT(out, Not(HasSubstr("Avpiped")));
}

} // namespace
