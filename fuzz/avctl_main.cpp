// avctl's main under another name, for the fuzz target.
#define main avctl_main
#include "../tools/avctl/avctl.cpp"
