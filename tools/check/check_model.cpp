// velmora-check model mode (replaced by the model work).
#include "tools/check/check.h"
#include <cstdio>

int checkModel(const char *, const char *)
{
    fprintf(stderr, "velmora-check: model mode is not built yet\n");
    return 2;
}

int checkModelLoads(const char *, const char *, std::string *error)
{
    if (error) *error = "model mode is not built yet";
    return 0;
}
