// nvpeek's main under another name, for the fuzz target.
#define main nvpeek_main
#include "../tools/nvpeek/nvpeek.cpp"
