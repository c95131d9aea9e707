#include "CmdFunctor.h"

CmdFunctor::~CmdFunctor() = default;

/* Placeholders that no command uses: every command supplies its own texts. */
const char *CmdFunctor::getkey() const
{
	return "none";
}

const char *CmdFunctor::getlong() const
{
	return "long";
}

const char *CmdFunctor::getshort() const
{
	return "short";
}
