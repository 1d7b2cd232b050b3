// velmora-check: the two modes of the kit authors' checking tool.
#pragma once
#include <string>

// Kit mode: prints the kit tree and actions of DIR as JSON. With progress,
// loads it as the kit's saved progress; with models, loads every part's two
// models and "axis.mod" and reports each failure. Lint warnings are always
// listed; with strict, any warning makes the exit code 1. Answers the exit code.
int checkKit(const char *dir, const char *progress, bool models, bool strict);
// Model mode: loads FILE.mod through the model reader and prints it as JSON.
// Answers the exit code (0 loaded, 1 failed).
int checkModel(const char *file, const char *folder);
// Loads a model file quietly: 1 when it loads, else 0 with the reader's
// last error in *error.
int checkModelLoads(const char *file, const char *folder, std::string *error);
