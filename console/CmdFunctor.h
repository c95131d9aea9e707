/* A console command: the action behind one command word and its help texts. */
#ifndef CMD_FUNCTOR_H
#define CMD_FUNCTOR_H

#include <string>
#include <vector>

class CmdFunctor
{
public:
	virtual ~CmdFunctor();

	/*
	 * Runs the command on the words of one line, the command word first.
	 * True asks the main loop to record the line in the history.
	 */
	virtual bool operator()(const std::vector<std::string> &words) = 0;

	/* The command word, the long and the one-line help text. */
	virtual const char *getkey() const = 0;
	virtual const char *getlong() const = 0;
	virtual const char *getshort() const = 0;
};

#endif
