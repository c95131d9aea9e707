/* Line reads from a descriptor, one byte at a time. */
#ifndef NQ_FIO_H
#define NQ_FIO_H

/*
 * Reads up to a newline or a zero byte, which is stored as the terminator
 * and ends the read, to the end of the file, where a terminator is stored,
 * or to `length` bytes: a full buffer holds no terminator.  Nothing is
 * written beyond `length` bytes.  Returns the bytes stored, terminator
 * included; -1 for no buffer, a length of 0 or less, the end of the file
 * before any byte, or a read error.
 */
int nqFioRdString(int fd, char *buf, int length);

/*
 * The same rule; 0 for no buffer or a length of 0 or less, -1 when the first
 * read brings no byte; a later read error ends the text like the end of the
 * file.
 */
int fioRdString(int fd, char *buf, int length);

#endif
