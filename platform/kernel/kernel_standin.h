// Host stand-ins for the kernel helpers that the driver cores call.
#pragma once

#include <string>

// Everything printk'ed since the last clear.
std::string &kernelLog();
