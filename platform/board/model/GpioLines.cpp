/*
 * Holds the lines in a map by number and hands out value-file closures that point into its
 * entries, so show and store act on the live state.
 */
#include "GpioLines.h"

#include <errno.h>

GpioLines::GpioLines() = default;

void GpioLines::addOutput(int line, const std::string &name)
{
	// Adding a line number again replaces the earlier line.
	lines_[line] = { name, true, false, nullptr };
}

void GpioLines::addInput(int line, const std::string &name, std::function<bool()> level)
{
	lines_[line] = { name, false, false, std::move(level) };
}

std::map<std::string, Attribute> GpioLines::attributes()
{
	std::map<std::string, Attribute> table;
	for (auto &entry : lines_) {
		// std::map entries do not move when others are added, but the table must not outlive this
		// object.
		Line *line = &entry.second;
		Attribute a;
		a.show = [line] {
			bool level = line->output ? line->level : line->source();
			return std::string(level ? "1\n" : "0\n");
		};
		/* The value file is writable; an input refuses what is written. */
		a.store = [line](const std::string &text) {
			if (!line->output)
				return -EPERM;
			long value;
			if (!parseLong(text, 0, &value))
				return -EINVAL;
			// Any nonzero parsed value sets the line, so 5 reads back as 1.
			line->level = value != 0;
			return 0;
		};
		table["gpio" + std::to_string(entry.first) + "/value"] = a;
	}
	return table;
}

std::string GpioLines::describe() const
{
	std::string text = "gpio:";
	for (const auto &entry : lines_) {
		const Line &line = entry.second;
		bool level = line.output ? line.level : line.source();
		text += " " + line.name + "=" + (level ? "1" : "0");
	}
	return text + "\n";
}
