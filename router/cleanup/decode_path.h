/* Decoding of the paths handed to cleanup in its environment. */
#ifndef BV_CLEANUP_DECODE_PATH_H
#define BV_CLEANUP_DECODE_PATH_H

#ifdef __cplusplus
extern "C" {
#endif

/* Size of the path buffer; a decoded path holds at most CLEANUP_PATH_BUFFER - 2
   characters. */
enum { CLEANUP_PATH_BUFFER = 260 };

/* Decodes one encoded path into [buffer, bufferEnd):
     "%%" -> "%",  "%x" -> (x + 64) mod 256,
     "&&" -> "&",  "&x" -> (x + 128) mod 256,  anything else -> itself.
   A single "%" or "&" at the very end of the string ends the path.
   Returns 1 and a zero-terminated path, or 0 when the path cannot be used:
   longer than bufferEnd - buffer - 2 characters (a shortened path could name
   another file), containing a decoded zero character (the same), or empty. */
int DecodePath(const char *encoded, char *buffer, char *bufferEnd);

#ifdef __cplusplus
}
#endif

#endif
