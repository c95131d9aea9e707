/* SPDX-License-Identifier: GPL-2.0 */
/*
 * The image file of the programs that move a whole EEPROM image or record
 * (nvwrite, nvsave, nvimage).
 */
#ifndef ZOL_TOOLS_IMAGE_FILE_H
#define ZOL_TOOLS_IMAGE_FILE_H

/*
 * Their command line, exactly "@option <file>": opens the file with
 * @flags (a file it creates gets mode 0644) and gives the descriptor.  A
 * wrong command line prints @usage; a file that does not open prints
 * "couldn't open file: [name]" and then @usage.  -1 after either.
 */
int imageFileOpen(int argc, char **argv, const char *option, int flags, void (*usage)());

#endif /* ZOL_TOOLS_IMAGE_FILE_H */
