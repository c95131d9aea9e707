/* The platform's date program, which sets the system clock. */
#ifndef DATE_PROGRAM_H
#define DATE_PROGRAM_H

#include <string>

/*
 * True for a date text that the program may be given: 1 to 21 characters,
 * only digits, ".", ":" and "-", and not beginning with "-" (which the
 * program would take as an option).
 */
bool dateTextAcceptable(const std::string &text);

/*
 * Runs /bin/date with `text` as its only argument, without a shell, and
 * waits for it.  False when it could not be started; its exit status is
 * not looked at.
 */
bool runDateProgram(const std::string &text);

#endif
