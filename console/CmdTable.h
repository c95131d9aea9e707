/* The console's command table: command word to command object. */
#ifndef CMD_TABLE_H
#define CMD_TABLE_H

#include <map>
#include <string>

class CmdFunctor;

/* Ordered by byte comparison of the words: the order of every help list. */
typedef std::map<std::string, CmdFunctor *> CmdMap;

/* The table of this process; its commands live until the process ends. */
extern CmdMap gCmdMap;

/* Creates the sixteen commands and enters them under their words. */
void initmap();

#endif
