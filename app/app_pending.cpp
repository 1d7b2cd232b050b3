// Entry points whose subsystems are still being written: each section goes
// when its own file lands (play mode).
#include "app/app.h"

// ---- play mode (app_actions.cpp) ----
void showActionBar() {}
void onActionButton(const char *) {}
void animateActions() {}
void resetActions() {}
