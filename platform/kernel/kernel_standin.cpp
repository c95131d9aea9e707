// Host stand-ins for the kernel helpers that the driver cores call: printk
// collects into one string, simple_strtoul parses as the kernel's does (no
// sign, no leading blanks, "0x" skipped in base 16).
#include "kernel_standin.h"

#include <cstdarg>
#include <cstdio>

std::string &kernelLog()
{
	static std::string log;
	return log;
}

extern "C" __attribute__((format(printf, 1, 2))) int printk(const char *fmt, ...)
{
	va_list ap, again;
	va_start(ap, fmt);
	va_copy(again, ap);
	int n = vsnprintf(nullptr, 0, fmt, ap);
	va_end(ap);
	if (n > 0) {
		std::string line(n, '\0');
		vsnprintf(line.data(), n + 1, fmt, again);
		kernelLog() += line;
	}
	va_end(again);
	return n;
}

static int digitValue(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'z')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'Z')
		return c - 'A' + 10;
	return 99;
}

extern "C" unsigned long simple_strtoul(const char *cp, char **endp, unsigned int base)
{
	if (base == 0) {
		if (cp[0] == '0')
			base = (cp[1] == 'x' || cp[1] == 'X') && digitValue(cp[2]) < 16 ? 16 : 8;
		else
			base = 10;
	}
	if (base == 16 && cp[0] == '0' && (cp[1] == 'x' || cp[1] == 'X'))
		cp += 2;
	unsigned long value = 0;
	for (; digitValue(*cp) < static_cast<int>(base); cp++)
		value = value * base + digitValue(*cp);
	if (endp)
		*endp = const_cast<char *>(cp);
	return value;
}
