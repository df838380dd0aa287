/*
 * Decodes one environment string into a bounded path buffer, refusing any result that would be cut
 * short, contain a zero byte or be empty.
 */
#include "decode_path.h"

int DecodePath(const char *encoded, char *buffer, char *bufferEnd)
{
    const unsigned char *in = (const unsigned char *)encoded;
    char *out = buffer;
    if (bufferEnd - buffer < 2)
        return 0;
    char *const last = bufferEnd - 2; /* room for 258 characters of 260 */

    while (*in) {
        unsigned char c = *in++;
        if (c == '%' || c == '&') {
            unsigned char x = *in;
            if (x == 0)
                break; /* a lone marker at the end: the path ends here */
            ++in;
            /* A doubled marker stays itself; otherwise the next byte is shifted: "%A" gives 65 +
               64 = 129, and "&" before byte 128 wraps to 0, which is refused below. */
            if (x != c)
                c = (unsigned char)(x + (c == '%' ? 64 : 128));
            if (c == 0)
                return 0;
        }
        if (out == last)
            return 0;
        *out++ = (char)c;
    }
    *out = 0;
    return out != buffer;
}
