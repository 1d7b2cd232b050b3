// Entry points whose subsystems are still being written: each section goes
// when its own file lands (paint mode, play mode, sound cues).
#include "app/app.h"

// ---- paint mode (app_paint.cpp) ----
void showPaintBar() {}
void onPaintIcon(const char *) {}
void openBucket() {}
int countTextures(const char *) { return 0; }
void addTextures(const char *, int, int) {}
void onTexture(const char *) {}
void onBonusTexture(const char *) {}
void applyTexture(const char *, const char *, const char *) {}

// ---- play mode (app_actions.cpp) ----
void showActionBar() {}
void onActionButton(const char *) {}
void animateActions() {}
void resetActions() {}

// ---- sound cues (app_sound.cpp) ----
void playCue(int) {}
void playSound(const char *, int) {}
void stopSound() {}
