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
