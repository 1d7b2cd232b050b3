// Composition of every data path. appPath and appModelPath each own two
// buffers and flip between them, so one result survives one further call.
#include "app/app_local.h"
#include "platform/platform.h"
#include <cstdio>

struct PathBuffers {
    char text[2][APP_PATH_MAX];
    int selector;
};

static PathBuffers gAppPaths;
static PathBuffers gModelPaths;

// Flips the selector and writes base/folder[/name] into the buffer it now
// names. A null folder or a path that would be cut gives "".
static const char *pathCompose(PathBuffers *b, const char *base, const char *folder,
                               const char *name)
{
    b->selector ^= 1;
    char *out = b->text[b->selector];
    out[0] = 0;
    if (!folder) return out;
    int n = name ? snprintf(out, APP_PATH_MAX, "%s/%s/%s", base, folder, name)
                 : snprintf(out, APP_PATH_MAX, "%s/%s", base, folder);
    if (n < 0 || n >= APP_PATH_MAX) out[0] = 0; // a cut path names another file
    return out;
}

const char *appPath(const char *folder, const char *name)
{
    return pathCompose(&gAppPaths, gApp.appFolder, folder, name);
}

const char *appModelPath(const char *folder, const char *name)
{
    return pathCompose(&gModelPaths, gApp.modelFolder, folder, name);
}

const char *appUiPath(const char *name) { return appPath(gApp.uiFolder, name); }
const char *appAudioPath(const char *name) { return appPath("audio", name); }
const char *appKitPath(const char *name) { return appModelPath(KIT_FOLDER, name); }

const char *appKitIconPath(const char *name)
{
    char icon[APP_ICON_NAME_MAX];
    int n = snprintf(icon, sizeof icon, "%s/%s.tga", "glui", name ? name : "");
    if (!name || n < 0 || n >= (int)sizeof icon) return appPath(nullptr, nullptr);
    // An icon that a link leads out of the kit is not read: no picture. The
    // check works on its own copies, so the two buffers still hold the last
    // two answers.
    char kit[APP_PATH_MAX], path[APP_PATH_MAX + APP_ICON_NAME_MAX];
    snprintf(kit, sizeof kit, "%s/%s", gApp.appFolder, KIT_FOLDER);
    snprintf(path, sizeof path, "%s/%s", kit, icon);
    if (!platformPathInside(kit, path)) return appPath(nullptr, nullptr);
    return appPath(KIT_FOLDER, icon);
}
