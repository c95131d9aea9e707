// unitidshow's main under another name, for the fuzz target.
#define main unitidshow_main
#include "../tools/unitidshow/unitidshow.cpp"
