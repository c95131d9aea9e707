/*
 * Builds one flat map from full attribute path to Attribute, joining the receiver, fan, GPIO,
 * display and switch models under their directories, and answers text control commands that change
 * that simulated hardware. Each show and store is a lambda holding a pointer to a member of this
 * object, so it is only valid while the object lives. find looks paths up exactly, and control
 * splits a line into words and dispatches on the first.
 */
#include "BoardModel.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

#include <sstream>
#include <vector>

namespace
{

// Each directory ends in a slash so add can join it to file names: kReceiver plus "format" gives
// "/bus/i2c/devices/2-0020/format".
const char kReceiver[] = "/bus/i2c/devices/2-0020/";
const char kGraphics[] = "/bus/i2c/devices/2-0022/";
const char kDecoder[] = "/bus/i2c/devices/2-0028/";
const char kFan[] = "/bus/i2c/devices/1-004c/";
const char kGpio[] = "/class/gpio/";
const char kDisplay[] = "/devices/platform/vpss/display0/";
const char kSwitch[] = "/module/ksz8864/drivers/";

/* The display controller's output modes. */
const char *const kDisplayModes[] = { "1080p-60", "1080p-50", "1080p-30", "1080i-60",
				      "1080i-50", "720p-60",  "720p-50" };

Attribute readOnly(std::function<std::string()> show)
{
	Attribute a;
	a.show = std::move(show);
	return a;
}

Attribute readWrite(std::function<std::string()> show,
		    std::function<int(const std::string &)> store)
{
	Attribute a;
	a.show = std::move(show);
	a.store = std::move(store);
	return a;
}

// For example, a value of 5 shows as "0x05\n"; eight bytes hold "0xFF\n" and its NUL.
std::function<std::string()> hexByte(std::function<uint8_t()> value)
{
	return [value] {
		char text[8];
		snprintf(text, sizeof(text), "0x%02X\n", value());
		return std::string(text);
	};
}

std::vector<std::string> words(const std::string &line)
{
	std::istringstream in(line);
	std::vector<std::string> out;
	std::string word;
	while (in >> word)
		out.push_back(word);
	return out;
}

bool number(const std::string &text, double *value)
{
	char *end = nullptr;
	*value = strtod(text.c_str(), &end);
	// The whole word must be a number, so "12abc" and an empty word both fail.
	return end != text.c_str() && *end == '\0';
}

} /* namespace */

BoardModel::BoardModel(FanController::Clock clock, const std::string &kernelLogPath)
    : fan_(std::move(clock)), switch_(kernelLogPath), displayEnabled_("1"), displayMode_("720p-60")
{
	// The lambdas keep this pointer rather than a copy, so every show and store acts on the one
	// receiver.
	VideoReceiver *rx = &receiver_;
	add(kReceiver,
	    { { "format", readWrite([rx] { return rx->format(); },
				    [rx](const std::string &t) { return rx->storeFormat(t); }) },
	      { "edid", readWrite([rx] { return rx->edid(); },
				  [rx](const std::string &t) { return rx->storeEdid(t); }) },
	      { "io_reg19",
		readWrite([rx] { return rx->inputPort(); },
			  [rx](const std::string &t) { return rx->storeInputPort(t); }) },
	      { "io_reg74", readOnly(hexByte([rx] { return rx->hdmiStatus(); })) } });
	add(kGraphics,
	    { { "cp_regB1", readOnly(hexByte([rx] { return rx->graphicsStatus(); })) } });
	add(kDecoder, { { "sdp_reg5A", readOnly(hexByte([rx] { return rx->videoStatus(); })) },
			{ "sdp_reg52", readOnly(hexByte([rx] { return rx->videoStandard(); })) } });

	add(kFan, fan_.attributes());

	FanController *fan = &fan_;
	gpio_.addOutput(4, "gpio4");
	gpio_.addOutput(25, "signal");
	gpio_.addOutput(26, "stream");
	/* The alert output of the fan controller, active low. */
	gpio_.addInput(27, "alert", [fan] { return !fan->alert(); });
	gpio_.addOutput(28, "status");
	gpio_.addOutput(29, "gpio29");
	gpio_.addOutput(30, "gpio30");
	gpio_.addOutput(31, "gpio31");
	add(kGpio, gpio_.attributes());

	std::string *enabled = &displayEnabled_;
	std::string *mode = &displayMode_;
	add(kDisplay, { { "enabled", readWrite([enabled] { return *enabled + "\n"; },
					       [enabled](const std::string &t) {
						       long v;
						       if (!parseLong(t, 0, &v))
							       return -EINVAL;
						       *enabled = v ? "1" : "0";
						       return 0;
					       }) },
			{ "mode", readWrite([mode] { return *mode + "\n"; },
					    [mode](const std::string &t) {
						    // Only an exact match with a listed mode is stored; storeText has
						    // already removed echo's line feed.
						    for (const char *m : kDisplayModes) {
							    if (t == m) {
								    *mode = t;
								    return 0;
							    }
						    }
						    return -EINVAL;
					    }) } });

	EthSwitch *sw = &switch_;
	add(kSwitch,
	    { { "smi", readWrite([] { return std::string(); },
				 [sw](const std::string &t) { return sw->command(t); }) } });
}

void BoardModel::add(const std::string &dir, const std::map<std::string, Attribute> &table)
{
	// A path already present is overwritten by the later table.
	for (const auto &entry : table)
		attributes_[dir + entry.first] = entry.second;
}

const Attribute *BoardModel::find(const std::string &path) const
{
	auto it = attributes_.find(path);
	// The pointer stays valid until attributes_ is changed.
	return it == attributes_.end() ? nullptr : &it->second;
}

std::string BoardModel::describe()
{
	return receiver_.describe() + "display: enabled " + displayEnabled_ + ", mode " +
	       displayMode_ + "\n" + gpio_.describe() + fan_.describe();
}

std::string BoardModel::control(const std::string &line)
{
	std::vector<std::string> w = words(line);
	double value;
	if (w.empty())
		return "error: empty command\n";
	if (w[0] == "status" && w.size() == 1)
		return "ok\n" + describe();
	if (w[0] == "plug" && w.size() == 1) {
		receiver_.plug(true);
		return "ok\n";
	}
	if (w[0] == "unplug" && w.size() == 1) {
		receiver_.plug(false);
		return "ok\n";
	}
	if (w[0] == "input" && (w.size() == 2 || w.size() == 3)) {
		// Without a timing word the receiver gets an empty string.
		if (!receiver_.setSource(w[1], w.size() == 3 ? w[2] : ""))
			return "error: no such input type or timing\n";
		return "ok\n";
	}
	if (w[0] == "timing" && w.size() == 2) {
		if (!receiver_.setTiming(w[1]))
			return "error: no such timing\n";
		return "ok\n";
	}
	if (w[0] == "ambient" && w.size() == 2 && number(w[1], &value)) {
		fan_.setAmbient(value);
		return "ok\n";
	}
	// Ambient takes any number, including negative, while the time constant must not be negative.
	if (w[0] == "tau" && w.size() == 2 && number(w[1], &value) && value >= 0) {
		fan_.setTimeConstant(value);
		return "ok\n";
	}
	// Wrong word counts fall through to here as well as unknown names.
	return "error: unknown command: " + line +
	       "\n"
	       "commands: status | plug | unplug | input TYPE [TIMING] | timing TIMING |"
	       " ambient DEGREES | tau SECONDS\n";
}
