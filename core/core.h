// Core containers and math: the public header of core/.
#pragma once
#include "core/core_table.h"
#include "core/core_math.h"
