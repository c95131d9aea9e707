/*
 * Basic types of the XDC run time, as the host stand-in for the platform's
 * inter-processor communication declares them.
 */
#ifndef xdc_std_h
#define xdc_std_h

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef char Char;
typedef unsigned char UChar;
typedef short Short;
typedef unsigned short UShort;
typedef int Int;
typedef unsigned int UInt;
typedef long Long;
typedef unsigned long ULong;
typedef unsigned short Bool;
typedef void Void;
typedef void *Ptr;
typedef char *String;
typedef const char *CString;

typedef int8_t Int8;
typedef uint8_t UInt8;
typedef int16_t Int16;
typedef uint16_t UInt16;
typedef int32_t Int32;
typedef uint32_t UInt32;
typedef uint8_t Bits8;
typedef uint16_t Bits16;
typedef uint32_t Bits32;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#ifdef __cplusplus
}
#endif

#endif
