// Text helpers used wherever names and paths are copied.
#include "platform/platform_util.h"
#include <cstdlib>
#include <cstring>

char *platformDupString(const char *text)
{
    if (!text) return nullptr;
    size_t n = strlen(text) + 1;
    char *copy = (char *)malloc(n);
    if (copy) memcpy(copy, text, n);
    return copy;
}

void platformCopyString(const char *source, char *dest)
{
    if (!dest) return;
    if (!source) { dest[0] = '\0'; return; }
    memmove(dest, source, strlen(source) + 1);
}

int platformCopyStringN(const char *source, char *dest, int size)
{
    if (!dest || size <= 0) return 0;
    if (!source) source = "";
    size_t n = strnlen(source, (size_t)size - 1);
    int fits = source[n] == '\0';
    // A cut never splits a UTF-8 character: it goes back to the character's start.
    if (!fits)
        while (n > 0 && ((unsigned char)source[n] & 0xc0) == 0x80) n--;
    memmove(dest, source, n);
    dest[n] = '\0';
    return fits;
}

char *platformLowerString(char *text)
{
    if (!text) return nullptr;
    for (char *p = text; *p; p++)
        if (*p >= 'A' && *p <= 'Z') *p = (char)(*p - 'A' + 'a');
    return text;
}

// Length of the valid UTF-8 character at p (1..4), or 0 when the bytes there
// are not one (a stray continuation, an overlong or surrogate form, a cut).
static int utf8Length(const unsigned char *p)
{
    unsigned c = p[0];
    if (c < 0x80) return 1;
    int n = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    if (!n) return 0;
    for (int i = 1; i < n; i++)
        if ((p[i] & 0xc0) != 0x80) return 0;
    if (c == 0xe0 && p[1] < 0xa0) return 0;  // overlong
    if (c == 0xed && p[1] >= 0xa0) return 0; // surrogates
    if (c == 0xf0 && p[1] < 0x90) return 0;  // overlong
    if (c == 0xf4 && p[1] >= 0x90) return 0; // above U+10FFFF
    return n;
}

std::string platformPrintable(const char *text)
{
    std::string out;
    if (!text) return out;
    const unsigned char *p = (const unsigned char *)text;
    while (*p) {
        int n = utf8Length(p);
        bool control = n == 1 ? (*p < 0x20 || *p == 0x7f) : n == 2 && p[0] == 0xc2 && p[1] < 0xa0;
        if (n == 0 || control) {
            out += '?';
            p += n ? n : 1;
        } else {
            out.append((const char *)p, (size_t)n);
            p += n;
        }
    }
    return out;
}
