/* Named loggers: dotted names under a root, levels, and printer callbacks. */
#ifndef NQ_LOG_H
#define NQ_LOG_H

struct NqLogger_s;

/* Message levels; a message of level L passes a threshold T when L <= T. */
constexpr int NQ_LOG_FATAL = 1;
constexpr int NQ_LOG_ERROR = 2;
constexpr int NQ_LOG_WARN = 3;
constexpr int NQ_LOG_INFO = 4;
constexpr int NQ_LOG_DEBUG = 5;

typedef void (*NqLogPrinter)(const char *message);
typedef void (*NqLogContextPrinter)(int context, const char *message);

/*
 * The logger of `name` ("" or null: the root), created on first use with its
 * parent's level, formatter and printers.  Null when out of memory.
 */
NqLogger_s *nqLogGetLogger(const char *name);

/*
 * Formats a message (cut to 255 characters) and hands it to every printer
 * of the logger whose level admits it; a logger without printers writes it
 * to standard output.
 */
int nqFatal(NqLogger_s *logger, const char *format, ...) __attribute__((format(printf, 2, 3)));
int nqError(NqLogger_s *logger, const char *format, ...) __attribute__((format(printf, 2, 3)));
int nqWarn(NqLogger_s *logger, const char *format, ...) __attribute__((format(printf, 2, 3)));
int nqInfo(NqLogger_s *logger, const char *format, ...) __attribute__((format(printf, 2, 3)));
int nqDebug(NqLogger_s *logger, const char *format, ...) __attribute__((format(printf, 2, 3)));

/*
 * Adds a printer (level 5) to the logger and to every existing descendant;
 * loggers created later inherit it from their parent.
 */
int nqLogAddPrinter(NqLogger_s *logger, const char *name, NqLogPrinter function);
int nqLogAddContextPrinter(NqLogger_s *logger, const char *name, int context,
			   NqLogContextPrinter function);
/* Removes the printer from the logger and from every descendant. */
int nqLogRemovePrinter(NqLogger_s *logger, const char *name);
int nqLogRemoveContextPrinter(NqLogger_s *logger, const char *name, int context);

/* Printer levels of this logger only; the getters give -1 for no such printer. */
int nqLogSetPrinterLevel(NqLogger_s *logger, const char *name, int level);
int nqLogSetContextPrinterLevel(NqLogger_s *logger, const char *name, int context, int level);
int nqLogGetPrinterLevel(NqLogger_s *logger, const char *name);
int nqLogGetContextPrinterLevel(NqLogger_s *logger, const char *name, int context);

int nqLogSetLevel(NqLogger_s *logger, int level);
/* -1 for a null logger. */
int nqLogGetLevel(NqLogger_s *logger);
/* Sets the level of the newest logger of that name. */
int nqLogSetLevelByName(const char *name, int level);

/* The formatter text is kept and inherited but applied by nothing. */
int nqLogSetFormatter(NqLogger_s *logger, const char *text);
const char *nqLogGetFormatter(NqLogger_s *logger);

int nqLogGetLoggerCount();
/* Name of the index-th logger, newest first; "" out of range. */
const char *nqLogGetLoggerName(int index);
/* Prints every logger and its printers to standard output. */
void nqLogList();
/* Frees every logger and printer. */
void nqLogReset();

#endif
