/*
 * Keeps a process-wide list of named loggers, each with its own list of printers that receive
 * formatted messages. Names are dotted. A new logger takes its level, its formatter and a copy of
 * each printer from its nearest existing ancestor. Adding or removing a printer also applies to
 * every existing descendant, while a printer's level is set on one logger's copy. The logger list
 * changes only under the list lock, with new loggers pushed onto an atomic head so readers walk it
 * without locking; each logger's own lock serialises its printers and message buffer.
 */
#include "nqLog.h"

#include <atomic>
#include <mutex>
#include <new>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "NqMutexLocker.h"
#include "nqMem.h"
#include "nqMutex.h"

namespace
{

constexpr int kPlain = 0;
constexpr int kContext = 1;

} /* namespace */

struct NqPrinter_s {
	// kPlain calls `plain` with the message; kContext calls `contextFunction` with `context` and
	// the message.
	int kind;
	// A message reaches the printer when its level is at most this value. The field is atomic
	// because logMessage reads it under the logger lock while setPrinterLevel writes it under the
	// list lock.
	std::atomic<int> level;
	int context;
	NqLogPrinter plain;
	NqLogContextPrinter contextFunction;
	char name[256];
	NqPrinter_s *next;
};

struct NqLogger_s {
	std::atomic<int> level;
	char name[257];
	// One buffer serves every message, so formatting and printing both happen under `lock`.
	char message[257];
	char formatter[256];
	/* Serialises formatting and printing, and changes of `printers`. */
	NqMutex_s *lock;
	NqPrinter_s *printers;
	NqLogger_s *next;
};

namespace
{

/* Newest first; links are set before a logger is published. */
std::atomic<NqLogger_s *> loggers{ nullptr };
NqLogger_s *root = nullptr;
// Created on first use and never freed, so it outlives nqLogReset.
NqMutex_s *listLock = nullptr;
std::once_flag listLockOnce;

void copyText(char *dst, size_t size, const char *src)
{
	snprintf(dst, size, "%s", src ? src : "");
}

NqMutex_s *theListLock()
{
	// call_once lets only one thread create the lock, even when several look up loggers at once.
	std::call_once(listLockOnce, [] { listLock = nqMutexCreate(); });
	return listLock;
}

NqLogger_s *newLogger(const char *name)
{
	// Placement new constructs the atomics in nqMalloc memory; nqLogReset undoes it with the
	// destructor and nqFree.
	void *memory = nqMalloc(sizeof(NqLogger_s));
	if (!memory)
		return nullptr;
	NqLogger_s *logger = new (memory) NqLogger_s;
	logger->level = NQ_LOG_INFO;
	copyText(logger->name, sizeof(logger->name), name);
	logger->message[0] = '\0';
	logger->formatter[0] = '\0';
	logger->lock = nqMutexCreate();
	logger->printers = nullptr;
	logger->next = nullptr;
	return logger;
}

void publish(NqLogger_s *logger)
{
	// next is set before the head is stored, so a reader that loads the new head sees a complete
	// link. Callers hold the list lock, so two pushes cannot lose one another.
	logger->next = loggers.load();
	loggers.store(logger);
}

NqLogger_s *findLogger(const char *name)
{
	for (NqLogger_s *l = loggers.load(); l; l = l->next) {
		if (!strcmp(l->name, name))
			return l;
	}
	return nullptr;
}

/* Created on first need; the caller holds the list lock. */
NqLogger_s *theRoot()
{
	if (!root) {
		root = newLogger("");
		if (root)
			publish(root);
	}
	return root;
}

bool isDescendant(const NqLogger_s *logger, const NqLogger_s *parent)
{
	// Under the root, every named logger is a descendant. Otherwise the name must go on with a
	// dot: for "net", "net.tcp" qualifies, but "network" and "net" itself do not.
	if (parent->name[0] == '\0')
		return logger->name[0] != '\0';
	size_t len = strlen(parent->name);
	return !strncmp(logger->name, parent->name, len) && logger->name[len] == '.';
}

NqPrinter_s *copyPrinter(const NqPrinter_s &from)
{
	void *memory = nqMalloc(sizeof(NqPrinter_s));
	if (!memory)
		return nullptr;
	NqPrinter_s *p = new (memory) NqPrinter_s;
	p->kind = from.kind;
	p->level = from.level.load();
	p->context = from.context;
	p->plain = from.plain;
	p->contextFunction = from.contextFunction;
	memcpy(p->name, from.name, sizeof(p->name));
	p->next = nullptr;
	return p;
}

void freePrinter(NqPrinter_s *p)
{
	p->~NqPrinter_s();
	nqFree(p);
}

void pushPrinter(NqLogger_s *logger, const NqPrinter_s &model)
{
	// The copy goes to the head, so the newest printer is called first; if allocation fails, that
	// logger goes without it.
	NqPrinter_s *p = copyPrinter(model);
	if (!p)
		return;
	NQ_MUTEX_LOCKER(hold, logger->lock);
	p->next = logger->printers;
	logger->printers = p;
}

bool matches(const NqPrinter_s *p, int kind, const char *name, int context)
{
	return p->kind == kind && !strcmp(p->name, name) &&
	       (kind == kPlain || p->context == context);
}

void removeFrom(NqLogger_s *logger, int kind, const char *name, int context)
{
	NQ_MUTEX_LOCKER(hold, logger->lock);
	// Only the first match, which is the newest, is unlinked; an older duplicate stays.
	for (NqPrinter_s **link = &logger->printers; *link; link = &(*link)->next) {
		if (matches(*link, kind, name, context)) {
			NqPrinter_s *p = *link;
			*link = p->next;
			freePrinter(p);
			return;
		}
	}
}

NqPrinter_s *findPrinter(NqLogger_s *logger, int kind, const char *name, int context)
{
	// Walks without the logger lock; its callers hold the list lock, and every change to a printer
	// list happens under that lock.
	for (NqPrinter_s *p = logger->printers; p; p = p->next) {
		if (matches(p, kind, name, context))
			return p;
	}
	return nullptr;
}

int addPrinter(NqLogger_s *logger, const NqPrinter_s &model)
{
	if (!logger)
		return -1;
	// The list lock keeps the set of descendants fixed while the copies are pushed.
	NQ_MUTEX_LOCKER(hold, theListLock());
	pushPrinter(logger, model);
	for (NqLogger_s *l = loggers.load(); l; l = l->next) {
		if (l != logger && isDescendant(l, logger))
			pushPrinter(l, model);
	}
	return 0;
}

int removePrinter(NqLogger_s *logger, int kind, const char *name, int context)
{
	if (!logger || !name)
		return -1;
	NQ_MUTEX_LOCKER(hold, theListLock());
	removeFrom(logger, kind, name, context);
	for (NqLogger_s *l = loggers.load(); l; l = l->next) {
		if (l != logger && isDescendant(l, logger))
			removeFrom(l, kind, name, context);
	}
	return 0;
}

int setPrinterLevel(NqLogger_s *logger, int kind, const char *name, int context, int level)
{
	if (!logger || !name)
		return -1;
	NQ_MUTEX_LOCKER(hold, theListLock());
	NqPrinter_s *p = findPrinter(logger, kind, name, context);
	if (!p)
		return -1;
	// Only this logger's copy changes; its descendants keep their own levels.
	p->level = level;
	return 0;
}

int getPrinterLevel(NqLogger_s *logger, int kind, const char *name, int context)
{
	if (!logger || !name)
		return -1;
	NQ_MUTEX_LOCKER(hold, theListLock());
	NqPrinter_s *p = findPrinter(logger, kind, name, context);
	return p ? p->level.load() : -1;
}

__attribute__((format(printf, 3, 0))) int logMessage(NqLogger_s *logger, int level,
						     const char *format, va_list args)
{
	// A message passes when its level is at most the logger's; this check runs before any locking
	// or formatting.
	if (!logger || logger->level < level)
		return 0;

	NQ_MUTEX_LOCKER(hold, logger->lock);
	/* 256 bytes of the buffer are used: at most 255 characters. */
	vsnprintf(logger->message, 256, format, args);
	if (!logger->printers) {
		// With no printers the message goes to stdout, and puts adds a newline after each of its
		// two strings.
		puts(logger->message);
		puts("\r\n");
		return 0;
	}
	for (NqPrinter_s *p = logger->printers; p; p = p->next) {
		// Each printer filters again, so it can be quieter than its logger but never louder.
		if (p->level < level)
			continue;
		if (p->kind == kPlain && p->plain)
			p->plain(logger->message);
		else if (p->kind == kContext && p->contextFunction)
			p->contextFunction(p->context, logger->message);
	}
	return 0;
}

} /* namespace */

NqLogger_s *nqLogGetLogger(const char *name)
{
	// Lookup and creation run under one hold of the list lock, so two threads asking for the same
	// new name get one logger.
	NQ_MUTEX_LOCKER(hold, theListLock());
	NqLogger_s *top = theRoot();
	if (!name || !name[0])
		return top;

	NqLogger_s *logger = findLogger(name);
	if (logger)
		return logger;

	/* The nearest existing ancestor by dotted name, else the root. */
	NqLogger_s *parent = top;
	char prefix[257];
	copyText(prefix, sizeof(prefix), name);
	// Strips one dotted part per pass: "a.b.c" tries "a.b" and then "a". The name test skips the
	// root, which is already the fallback.
	for (char *dot = strrchr(prefix, '.'); dot; dot = strrchr(prefix, '.')) {
		*dot = '\0';
		NqLogger_s *found = findLogger(prefix);
		if (found && found->name[0]) {
			parent = found;
			break;
		}
	}
	// Null only when the root could not be allocated.
	if (!parent)
		return nullptr;

	logger = newLogger(name);
	if (!logger)
		return nullptr;
	logger->level = parent->level.load();
	memcpy(logger->formatter, parent->formatter, sizeof(logger->formatter));
	{
		// Each copy also takes the new logger's lock, which no one else can hold yet because the
		// logger is unpublished.
		NQ_MUTEX_LOCKER(parentHold, parent->lock);
		for (NqPrinter_s *p = parent->printers; p; p = p->next)
			pushPrinter(logger, *p);
	}
	// Published last, so readers never see the logger before its printers are in place.
	publish(logger);
	return logger;
}

// Defines one variadic entry point per level that hands its arguments on as a va_list; each
// returns 0, even for a null logger or a dropped message.
#define NQ_LOG_CALL(function, level)                                                               \
	int function(NqLogger_s *logger, const char *format, ...)                                  \
	{                                                                                          \
		va_list args;                                                                      \
		va_start(args, format);                                                            \
		int rc = logMessage(logger, level, format, args);                                  \
		va_end(args);                                                                      \
		return rc;                                                                         \
	}

NQ_LOG_CALL(nqFatal, NQ_LOG_FATAL)
NQ_LOG_CALL(nqError, NQ_LOG_ERROR)
NQ_LOG_CALL(nqWarn, NQ_LOG_WARN)
NQ_LOG_CALL(nqInfo, NQ_LOG_INFO)
NQ_LOG_CALL(nqDebug, NQ_LOG_DEBUG)

int nqLogAddPrinter(NqLogger_s *logger, const char *name, NqLogPrinter function)
{
	NqPrinter_s model{};
	model.kind = kPlain;
	// New printers start at NQ_LOG_DEBUG; a null name is stored as "".
	model.level = NQ_LOG_DEBUG;
	model.plain = function;
	copyText(model.name, sizeof(model.name), name);
	return addPrinter(logger, model);
}

int nqLogAddContextPrinter(NqLogger_s *logger, const char *name, int context,
			   NqLogContextPrinter function)
{
	NqPrinter_s model{};
	model.kind = kContext;
	model.level = NQ_LOG_DEBUG;
	model.context = context;
	model.contextFunction = function;
	copyText(model.name, sizeof(model.name), name);
	return addPrinter(logger, model);
}

int nqLogRemovePrinter(NqLogger_s *logger, const char *name)
{
	return removePrinter(logger, kPlain, name, 0);
}

int nqLogRemoveContextPrinter(NqLogger_s *logger, const char *name, int context)
{
	return removePrinter(logger, kContext, name, context);
}

int nqLogSetPrinterLevel(NqLogger_s *logger, const char *name, int level)
{
	return setPrinterLevel(logger, kPlain, name, 0, level);
}

int nqLogSetContextPrinterLevel(NqLogger_s *logger, const char *name, int context, int level)
{
	return setPrinterLevel(logger, kContext, name, context, level);
}

int nqLogGetPrinterLevel(NqLogger_s *logger, const char *name)
{
	return getPrinterLevel(logger, kPlain, name, 0);
}

int nqLogGetContextPrinterLevel(NqLogger_s *logger, const char *name, int context)
{
	return getPrinterLevel(logger, kContext, name, context);
}

int nqLogSetLevel(NqLogger_s *logger, int level)
{
	if (!logger)
		return -1;
	// Affects only this logger: existing children keep their levels, and loggers created later
	// inherit this one.
	logger->level = level;
	return 0;
}

int nqLogGetLevel(NqLogger_s *logger)
{
	return logger ? logger->level.load() : -1;
}

int nqLogSetLevelByName(const char *name, int level)
{
	// Looks the name up without the list lock and never creates a logger; an unknown name gives
	// -1, and "" finds the root only once it exists.
	return nqLogSetLevel(findLogger(name ? name : ""), level);
}

int nqLogSetFormatter(NqLogger_s *logger, const char *text)
{
	if (!logger)
		return -1;
	// Cut to 255 characters; loggers created later copy it.
	copyText(logger->formatter, sizeof(logger->formatter), text);
	return 0;
}

const char *nqLogGetFormatter(NqLogger_s *logger)
{
	// Points into the logger itself, not into a copy.
	return logger ? logger->formatter : "";
}

int nqLogGetLoggerCount()
{
	int count = 0;
	for (NqLogger_s *l = loggers.load(); l; l = l->next)
		count++;
	return count;
}

const char *nqLogGetLoggerName(int index)
{
	NqLogger_s *l = loggers.load();
	// Index 0 is the newest logger; a negative or too-large index gives "".
	for (int i = 0; l && i < index; i++)
		l = l->next;
	return index >= 0 && l ? l->name : "";
}

void nqLogList()
{
	for (NqLogger_s *l = loggers.load(); l; l = l->next) {
		// Names are printed to at most 20 characters, and the lists are walked without locks.
		printf(" - '%.20s' level = %d ", l->name, l->level.load());
		for (NqPrinter_s *p = l->printers; p; p = p->next) {
			if (p->kind == kPlain)
				printf(" -- '%.20s' level = %d", p->name, p->level.load());
			else
				printf(" -- '%.20s %x' level = %d", p->name,
				       static_cast<unsigned>(p->context), p->level.load());
		}
		printf("\n");
	}
}

void nqLogReset()
{
	NQ_MUTEX_LOCKER(hold, theListLock());
	// Detaching the head first shows an empty list to any reader that starts now. Clearing root
	// makes the next lookup create a new one.
	NqLogger_s *l = loggers.exchange(nullptr);
	root = nullptr;
	while (l) {
		NqLogger_s *next = l->next;
		for (NqPrinter_s *p = l->printers; p;) {
			NqPrinter_s *after = p->next;
			freePrinter(p);
			p = after;
		}
		// Logger pointers handed out before the reset no longer refer to live loggers.
		nqMutexDestroy(l->lock);
		l->~NqLogger_s();
		nqFree(l);
		l = next;
	}
}
