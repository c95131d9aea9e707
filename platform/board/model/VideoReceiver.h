/*
 * The board's video receiver on I2C bus 2 and the source connected to it.
 *
 * The driver's "format" attribute tells which kind of source is connected;
 * what the controller writes there (the input to select, a receiver mode)
 * is taken and kept, but never read back.  The status registers that the
 * cable check reads follow the source: signal lock on the digital port,
 * the graphics timing the analog front end detected, the video decoder's
 * lock and colour standard.
 */
#ifndef BOARD_VIDEO_RECEIVER_H
#define BOARD_VIDEO_RECEIVER_H

#include <stdint.h>

#include <string>

class VideoReceiver
{
public:
	VideoReceiver();

	/* The source, as the model's control changes it. */
	void plug(bool plugged) { plugged_ = plugged; }
	bool plugged() const { return plugged_; }
	/* Type name and timing ("1280x720p@30", or "ntsc", "pal-m", "pal-bghid"). */
	bool setSource(const std::string &type, const std::string &timing);
	bool setTiming(const std::string &timing);

	/* Attribute texts and stores; stores return 0 or a negative errno. */
	std::string format() const;
	int storeFormat(const std::string &text);
	std::string edid() const { return edid_ + "\n"; }
	int storeEdid(const std::string &text);
	std::string inputPort() const;
	int storeInputPort(const std::string &text);

	uint8_t hdmiStatus() const;
	uint8_t graphicsStatus() const;
	uint8_t videoStatus() const;
	uint8_t videoStandard() const;

	/* What was selected and programmed, for the control's report. */
	std::string describe() const;

private:
	bool isType(std::initializer_list<const char *> names) const;

	bool plugged_;
	std::string type_;
	int width_;
	int height_;
	bool progressive_;
	int rate_;
	uint8_t standard_;

	std::string selected_;
	std::string mode_;
	std::string edid_;
	uint8_t port_;
};

#endif
