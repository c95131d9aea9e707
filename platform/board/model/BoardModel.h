/*
 * The board behind the board tree's /sys: every attribute file of the
 * device's drivers by its path below /sys, and the control that plugs the
 * video source, changes it and sets the room's temperature.
 *
 * Callers serialise: one attribute access or control command at a time.
 */
#ifndef BOARD_MODEL_H
#define BOARD_MODEL_H

#include <map>
#include <memory>
#include <string>

#include "Attribute.h"
#include "EthSwitch.h"
#include "FanController.h"
#include "GpioLines.h"
#include "VideoReceiver.h"

class BoardModel
{
public:
	/* `kernelLogPath`: where driver messages go (the switch's dumps). */
	BoardModel(FanController::Clock clock, const std::string &kernelLogPath);

	/* The attribute at `path` ("/bus/i2c/devices/1-004c/speed"), or null. */
	const Attribute *find(const std::string &path) const;
	const std::map<std::string, Attribute> &attributes() const { return attributes_; }

	/* One control line; the answer starts with "ok" or "error: ". */
	std::string control(const std::string &line);

private:
	void add(const std::string &dir, const std::map<std::string, Attribute> &table);
	std::string describe();

	VideoReceiver receiver_;
	FanController fan_;
	EthSwitch switch_;
	GpioLines gpio_;
	std::string displayEnabled_;
	std::string displayMode_;
	std::map<std::string, Attribute> attributes_;
};

#endif
