// kitgen: writing kit models as ".mod" text and files.
#pragma once
#include "tools/kitgen/kitgen_mesh.h"
#include <string>

// A number as the line reader reads it: plain decimals, never exponents.
std::string kitNumber(float value);
// The whole ".mod" text of a model.
std::string kitModelText(const KitModel &model);
// Writes text to path; 1 on success, else 0 with a message.
int kitWriteFile(const std::string &path, const std::string &text);
