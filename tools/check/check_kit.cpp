// velmora-check kit mode (replaced by the kit work).
#include "tools/check/check.h"
#include <cstdio>

int checkKit(const char *, const char *, bool)
{
    fprintf(stderr, "velmora-check: kit mode is not built yet\n");
    return 2;
}
