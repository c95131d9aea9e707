/* The runtime library in one include. */
#ifndef NQ_H
#define NQ_H

#include "CNqProperty.h"
#include "CNqThread.h"
#include "NqMutexLocker.h"
#include "nqErrno.h"
#include "nqLog.h"
#include "nqMem.h"
#include "nqMsgQueue.h"
#include "nqMutex.h"
#include "nqPath.h"
#include "nqSem.h"
#include "nqThread.h"
#include "nqTime.h"
#include "zollog.h"

#endif
