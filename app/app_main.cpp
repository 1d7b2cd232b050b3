// The velmora program.
#include "app/app.h"

int main(int argc, char **argv)
{
    return appMain(argc, argv);
}
