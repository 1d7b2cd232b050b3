// Font file lookup: a path, else a family name resolved by fontconfig.
#include "glui/glui_text.h"
#include "platform/platform_util.h"
#include <fontconfig/fontconfig.h>
#include <cstring>
#include <sys/stat.h>

// 1 for a regular file that is not empty.
static int fontFileExists(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

// The best fontconfig match for a family name (may be a substitute face
// when nothing of that name is installed).
static int fontMatch(const char *name, char *path, int size)
{
    FcPattern *pattern = FcNameParse((const FcChar8 *)name);
    if (!pattern) return 0;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return 0;
    FcChar8 *file = nullptr;
    int found = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file &&
        strlen((const char *)file) < (size_t)size) {
        platformCopyStringN((const char *)file, path, size);
        found = fontFileExists(path);
    }
    FcPatternDestroy(match);
    return found;
}

int gluiFindFontFile(const char *name, char *path, int size)
{
    if (!name || !path || size < 1 || !name[0]) return 0;
    path[0] = 0;
    if (fontFileExists(name) && strlen(name) < (size_t)size) {
        platformCopyStringN(name, path, size);
        return 1;
    }
    // A name with a folder in it is a path that does not exist.
    if (strchr(name, '/') || strchr(name, '\\')) return 0;
    return fontMatch(name, path, size);
}
