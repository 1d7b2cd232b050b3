// Saved progress of the application: "saved_state.dat" in the kit folder,
// in the layout of kit_progress.cpp.
#include "app/app_local.h"
#include <cstring>

#define PROGRESS_FILE "saved_state.dat"

int appSaveProgress()
{
    char path[APP_PATH_MAX];
    strcpy(path, appKitPath(PROGRESS_FILE));
    return kitSaveProgress(&gApp.kit, gApp.difficulty, path);
}

int appLoadProgress()
{
    char path[APP_PATH_MAX];
    strcpy(path, appKitPath(PROGRESS_FILE));
    return kitLoadProgress(&gApp.kit, path, &gApp.difficulty);
}
