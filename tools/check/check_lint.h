// velmora-check lint: what a kit author wants to know beyond what the
// readers refuse (missing models, pictures, icons and buttons, action
// targets that name nothing, paint pictures and sounds the readers refuse,
// files nothing uses).
#pragma once
#include <string>
#include <vector>

struct KitState;

struct LintWarning {
    std::string file;    // the kit file the warning is about, relative to the kit folder
    int line;            // its line, or 0 when the warning is about the whole file
    std::string message;
};

// Lints the kit read from dir (kitReadScripts already run). The sounds are
// the program's cues in "../audio" beside the kit folder, when present.
// Answers the warnings in the order the kit is walked: records (their
// models and icons), the models' pictures and children, the splash and
// buttons, actions, paint pictures, sounds, unused files.
std::vector<LintWarning> checkLint(KitState *kit, const char *dir);
