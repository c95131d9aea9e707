// hwaddrshow's main under another name, for the fuzz target.
#define main hwaddrshow_main
#include "../tools/hwaddrshow/hwaddrshow.cpp"
