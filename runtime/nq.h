/* The runtime library in one include. */
#ifndef NQ_H
#define NQ_H

#include "CNqProperty.h"
#include "CNqThread.h"
#include "NqMutexLocker.h"
#include "nqCond.h"
#include "nqDir.h"
#include "nqDisk.h"
#include "nqErrno.h"
#include "nqFile.h"
#include "nqFio.h"
#include "nqLog.h"
#include "nqMem.h"
#include "nqMsgQueue.h"
#include "nqMutex.h"
#include "nqNet.h"
#include "nqPath.h"
#include "nqPrint.h"
#include "nqRwLock.h"
#include "nqSem.h"
#include "nqSysFile.h"
#include "nqThread.h"
#include "nqTime.h"
#include "nqTimeDiff.h"
#include "zollog.h"

#endif
