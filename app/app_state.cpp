// The process-wide application state and its start values.
#include "app/app_local.h"
#include <cstring>

AppState gApp;

static char gSplashPendingMarker;

Panel *appSplashPending()
{
    // Never dereferenced: only compared against the splash panel field.
    return reinterpret_cast<Panel *>(&gSplashPendingMarker);
}

void appResetState(AppState *app)
{
    if (!app) return;
    memset(app, 0, sizeof *app);
    app->background[0] = app->background[1] = app->background[2] = 0.25f;
    app->viewState = 1;
    app->width = 1024;
    app->height = 768;
    app->fullScreen = 1;
    app->difficulty = 2;
    app->mode = 1;
    app->splashPanel = appSplashPending();
    strcpy(app->appFolder, ".");
    strcpy(app->modelFolder, ".");
    strcpy(app->uiFolder, "ui");
    kitInit(&app->kit);
}
