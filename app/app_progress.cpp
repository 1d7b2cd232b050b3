// Saved progress of the application: "saved_state.dat" in the kit folder,
// in the layout of kit_progress.cpp.
#include "app/app.h"
#include <cstring>

#define PROGRESS_FILE "saved_state.dat"

int saveProgress()
{
    char path[APP_PATH_MAX];
    strcpy(path, kitPath(PROGRESS_FILE));
    return kitSaveProgress(&gApp.kit, gApp.difficulty, path);
}

int loadProgress()
{
    char path[APP_PATH_MAX];
    strcpy(path, kitPath(PROGRESS_FILE));
    return kitLoadProgress(&gApp.kit, path, &gApp.difficulty);
}
