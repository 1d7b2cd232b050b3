// Callbacks of the menu's buttons: the web pages, full screen and the four
// restarts.
#include "app/app_local.h"
#include "app/app_settings.h"
#include "glui/glui_window.h"
#include "platform/platform.h"
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

// The manual's page (APP_WEB1_DEFAULT or APP_WEB2_DEFAULT): the first copy
// found of share/doc/velmora beside an installed program, the staged doc/
// beside one in a build folder, and doc/ in the working folder; when none is
// there, where the install puts it.
static const std::string &appManualPage(int index)
{
    static std::string pages[2];
    if (!pages[index].empty()) return pages[index];
    const char *page = index == 0 ? APP_WEB1_DEFAULT : APP_WEB2_DEFAULT;
    std::vector<std::string> folders;
    char path[PATH_MAX];
    if (realpath("/proc/self/exe", path)) {
        std::string bin = path;
        bin = bin.substr(0, bin.rfind('/'));
        std::string prefix = bin.substr(0, bin.rfind('/'));
        folders.push_back(prefix + "/share/doc/velmora");
        folders.push_back(prefix + "/stage/doc");
    }
    if (getcwd(path, sizeof path)) folders.push_back(std::string(path) + "/doc");
    for (const std::string &folder : folders) {
        std::string candidate = folder + "/" + page;
        char real[PATH_MAX];
        if (realpath(candidate.c_str(), real)) return pages[index] = real;
    }
    return pages[index] = (folders.empty() ? std::string("/usr/share/doc/velmora") : folders[0]) + "/" + page;
}

// The file address of the manual's page.
static const std::string &appManualAddress(int index)
{
    static std::string addresses[2];
    return addresses[index] = "file://" + appManualPage(index);
}

const char *appWebAddress(int index)
{
    index = index == 0 ? 0 : 1;
    const char *setting = getenv(index == 0 ? "VELMORA_WEB1" : "VELMORA_WEB2");
    if (setting && setting[0]) return setting;
    return appManualAddress(index).c_str();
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
    // The program's own manual opens as a local page; any other address
    // (a setting) only when it is http:// or https://.
    if (!name) return;
    for (int i = 0; i < 2; i++)
        if (appManualAddress(i) == name) {
            platformOpenLocalPage(appManualPage(i).c_str());
            return;
        }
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
    int difficulty = -1;
    if (name && !strncmp(name, "diff", 4) && name[4] >= '0' && name[4] <= '3' && !name[5])
        difficulty = name[4] - '0';
    // A restart throws the kit's progress away: only a second click acts.
    if (!guideConfirm(difficulty >= 0 ? 1 + difficulty : 1)) return;
    if (difficulty >= 0) gApp.difficulty = difficulty;
    clearInPlace(&gApp.kit);
    historyClear();
    // Saved at once, so quitting right after keeps the restart.
    if (!gApp.screenshotPath[0]) appSaveProgress();
    menuSetOpen(0);
    foldModeButtons();
    buildStartOver();
}
