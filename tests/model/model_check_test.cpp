// End to end: velmora-check over the model fixtures, whole JSON compared.
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

TEST(ModelCheck, Placeholder) { GTEST_SKIP() << "written below"; }
