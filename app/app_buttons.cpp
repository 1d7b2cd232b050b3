// Callbacks of the menu's buttons: the web pages, full screen and the four
// restarts.
#include "app/app_local.h"
#include "app/app_settings.h"
#include "glui/glui_window.h"
#include "platform/platform.h"
#include <cstdlib>
#include <cstring>
#include <vector>

const char *appWebAddress(int index)
{
    const char *setting = getenv(index == 0 ? "VELMORA_WEB1" : "VELMORA_WEB2");
    if (setting && setting[0]) return setting;
    return index == 0 ? APP_WEB1_DEFAULT : APP_WEB2_DEFAULT;
}

void menuOnWebButton(const char *name)
{
    // The page opened next must not hide behind a full-screen window.
    if (gApp.fullScreen) {
        gApp.fullScreen = 0;
        gluiFullScreen(0);
    }
    menuSetOpen(0);
    foldModeButtons();
    platformOpenAddress(name);
}

void menuOnFullScreen(const char *)
{
    soundPlayCue(CUE_SELECT);
    gApp.fullScreen = !gApp.fullScreen;
    gluiFullScreen(gApp.fullScreen);
    menuSetOpen(0);
    foldModeButtons();
}

// Clears the in-place flag of every record of the kit.
static void clearInPlace(KitState *kit)
{
    int n = kitTreeOrder(kit, nullptr, 0);
    std::vector<KitPart *> parts((size_t)n);
    kitTreeOrder(kit, parts.data(), n);
    for (KitPart *p : parts) p->inPlace = 0;
}

void menuOnRestart(const char *name)
{
    soundPlayCue(CUE_SELECT);
    if (name && !strncmp(name, "diff", 4) && name[4] >= '0' && name[4] <= '3' && !name[5])
        gApp.difficulty = name[4] - '0';
    clearInPlace(&gApp.kit);
    menuSetOpen(0);
    foldModeButtons();
    buildStartOver();
}
