// Paint mode: one paint icon per picture of the part's model, the bucket
// of pictures from the kit's "textures" and "bonus" folders, and the copy
// of a chosen picture over the model's own, confined to the kit folder.
#include "app/app_local.h"
#include "platform/platform_util.h"
#include "glui/glui_widget.h"
#include "platform/platform.h"
#include "script/script.h"
#include "image/image_tga.h"
#include <cstdio>
#include <sys/stat.h>
#include <cstdlib>
#include <cstring>

static const char kBucketPrefix[] = "bucket.";
enum { BUCKET_PREFIX_LENGTH = sizeof kBucketPrefix - 1, PAINT_NAME_MAX = 320 };


// A picture entry of a texture folder: more than 3 characters ending in
// lower-case "tga", and a plain name (paintApplyTexture takes no other).
static int isPictureEntry(const char *name)
{
    size_t n = strlen(name);
    return n > 3 && !strcmp(name + n - 3, "tga") && platformPlainName(name);
}

// A name for the console: control bytes shown as '?' (the one helper every
// kit text printed goes through), so a name from a model file cannot break a
// line or send terminal controls.
static const char *printable(const char *name, char *out, size_t size)
{
    platformCopyStringN(platformPrintable(name).c_str(), out, (int)size);
    return out;
}

// Why the picture at path may not be offered or copied, or null when it may:
// it must be a regular file inside the kit folder (no link leading out) that
// the TGA reader accepts, so a kit's link to any other file is never copied
// into a picture that is then shared.
static const char *paintSourceProblem(const char *path)
{
    if (!platformPathInside(appKitPath(nullptr), path)) return "the chosen picture lies outside the kit folder";
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return "the chosen picture is not a regular file";
    TgaImage *image = gluiReadTGAPath(path, nullptr);
    if (!image) return "the chosen picture is not a TGA picture the reader accepts";
    gluiFreeTGA(image);
    return nullptr;
}

// A bucket entry: a picture name whose file may be offered.
static int paintOffered(const char *dir, const char *name)
{
    if (!isPictureEntry(name)) return 0;
    char path[APP_PATH_MAX + PAINT_NAME_MAX];
    snprintf(path, sizeof path, "%s/%s", dir, name);
    return paintSourceProblem(path) == nullptr;
}

// ---- [SECTION] paint icons ------------------------------------------------------

// The selected single part's model, selected in the renderer, or null.
static Model *paintedModel()
{
    KitPart *part = gApp.selected;
    if (!part || countMembers(part) > 0 || !gApp.placingModel) return nullptr;
    Renderer *r = renderGet();
    renderClearSelection(r);
    renderSelect(r, gApp.placingModel);
    return renderSelected(r);
}

int paintIconCount()
{
    Model *model = paintedModel();
    const char *names = model ? modelImageNames(model) : nullptr;
    if (!names) return 0;
    char list[1024];
    platformCopyStringN(names, list, sizeof list);
    char *save = nullptr;
    int n = 0;
    for (char *name = strtok_r(list, " ", &save); name; name = strtok_r(nullptr, " ", &save))
        n += platformPlainName(name) != 0;
    return n;
}

void paintShowBar()
{
    // Only a single part has paint icons; they continue the part list.
    KitPart *part = gApp.selected;
    if (!part || countMembers(part) > 0 || !gApp.barPanel) return;
    BarGeometry bar = barGeometry();
    Model *model = paintedModel();
    if (!model) return;
    // The model's picture names, each after one space; one icon per name,
    // in order of first use.
    const char *names = modelImageNames(model);
    if (!names) return;
    char list[1024];
    platformCopyStringN(names, list, sizeof list);
    char *save = nullptr;
    // paintShowBar runs twice for one opened part: refusals are told once.
    for (char *name = strtok_r(list, " ", &save); name; name = strtok_r(nullptr, " ", &save)) {
        if (!platformPlainName(name)) {
            if (gApp.bucket.reportedModel == gApp.placingModel) continue;
            char shown[PAINT_NAME_MAX];
            fprintf(stderr, "Not offered for painting: picture name \"%s\" of %s is not a plain file name\n",
                    printable(name, shown, sizeof shown), platformPrintable(part->file).c_str());
            continue;
        }
        if (gluiFindWidget(name)) continue;
        int x, y;
        barNextSlot(bar.icon, &x, &y);
        Widget *w = gluiNewButton(gApp.barPanel, name, x, y, 0, bar.icon, bar.icon, appKitPath(name),
                                  nullptr, paintOnIcon);
        gluiSetAlpha(w, APP_ALPHA_OFF);
        gluiFlyIn(w);
    }
    gApp.bucket.reportedModel = gApp.placingModel;
    gluiLayoutPanel(gApp.barPanel);
}

void paintOnIcon(const char *name)
{
    if (!name) return;
    soundPlayCue(CUE_SELECT);
    menuSetOpen(0);
    platformCopyStringN(name, gApp.paintTarget, sizeof gApp.paintTarget);
    paintOpenBucket();
    appDisplay();
}

// ---- [SECTION] the bucket -------------------------------------------------------

void paintOpenBucket()
{
    soundPlayCue(CUE_SELECT);
    Widget *icon = gluiFindWidget(gApp.paintTarget);
    if (!icon) return;
    int x = icon->x;
    gluiSetAlpha(icon, APP_ALPHA_ON);
    // The grid starts two cells above the bar's topmost row and grows upward
    // no higher than the top buttons. Its cells are the bar's icons in size,
    // smaller (down to 40 pixels) when the rows that fit would not hold
    // every picture; the rows that fit take more cells each.
    BarGeometry bar = barGeometry();
    TopGeometry top = layoutTop();
    BucketLayout *L = &gApp.bucket;
    L->textureCount = paintCountTextures("textures") + paintCountTextures("bonus");
    L->rows = gApp.height <= 320 ? 2 : gApp.height <= 640 ? 3 : 4;
    int highest = top.bottom + (int)top.gap, y = 0, fit = 1, widest = 1;
    for (L->edge = bar.icon; L->edge >= 40; L->edge--) {
        L->step = (int)((float)L->edge + bar.gap);
        y = bar.top - 2 * L->step;
        fit = y >= highest ? 1 + (y - highest) / L->step : 1;
        widest = (gApp.width + (int)bar.gap) / L->step;
        if (widest < 1) widest = 1;
        if (fit * widest >= L->textureCount || L->edge == 40) break;
    }
    L->perRow = L->rows > 0 ? L->textureCount / L->rows : 0;
    int fewest = (L->textureCount + fit - 1) / fit;
    if (L->perRow < fewest) L->perRow = fewest;
    if (L->perRow > widest) L->perRow = widest;
    // Rows begin at the icon's own column, so the bucket opens next to the
    // icon clicked; a row that would pass the window's right edge starts
    // whole columns further left (in the icon's raster), never left of the
    // window.
    int rowEnd = L->perRow * L->step - (int)bar.gap;
    while (x + rowEnd > gApp.width && x - L->step >= 0) x -= L->step;
    L->startX = x;
    gluiDeletePanel("bucket");
    Panel *panel = gluiNewPanel("bucket", icon->x, y, 0, L->edge, L->edge);
    gluiSetPanelMargin(panel, (int)bar.gap);
    gApp.bucketPanel = panel;
    L->originX = icon->x;
    L->originY = y;
    L->column = 0;
    // "bonus" continues where "textures" ended.
    paintAddTextures("textures", x, y);
    paintAddTextures("bonus", gApp.bucket.cellX, gApp.bucket.cellY);
    gluiLayoutPanel(panel);
}

int paintCountTextures(const char *folder)
{
    if (!folder) return 0;
    char dir[APP_PATH_MAX];
    platformCopyStringN(appPath(KIT_FOLDER, folder), dir, sizeof dir);
    char **list = fileListDir(dir);
    if (!list) return 0;
    int n = 0;
    for (char **p = list; *p; p++) n += paintOffered(dir, *p);
    fileFreeList(list);
    return n;
}

void paintAddTextures(const char *folder, int x, int y)
{
    gApp.bucket.cellX = x;
    gApp.bucket.cellY = y;
    if (!folder || !gApp.bucketPanel) return;
    BucketLayout *L = &gApp.bucket;
    int perRow = L->perRow;
    char dir[APP_PATH_MAX];
    platformCopyStringN(appPath(KIT_FOLDER, folder), dir, sizeof dir);
    char **list = fileListDir(dir);
    if (!list) return;
    int edge = L->edge;
    GluiCallback callback = !strcmp(folder, "bonus") ? paintOnBonusTexture : paintOnTexture;
    // One cell per picture, in listing order, in rows growing upward.
    for (char **p = list; *p; p++) {
        if (!paintOffered(dir, *p)) continue;
        char image[APP_PATH_MAX + PAINT_NAME_MAX], name[PAINT_NAME_MAX];
        snprintf(image, sizeof image, "%s/%s", dir, *p);
        snprintf(name, sizeof name, "%s%s", kBucketPrefix, *p);
        int current = !strcmp(*p, gApp.paintTarget);
        // The current picture also shows right above its paint icon.
        if (current) {
            Widget *mark = gluiNewButton(gApp.bucketPanel, name, L->originX,
                                         L->originY + L->step, 0, edge, edge, image, nullptr,
                                         callback);
            gluiSetAlpha(mark, APP_ALPHA_ON);
        }
        Widget *w = gluiNewButton(gApp.bucketPanel, name, x, y, 0, edge, edge, image, nullptr,
                                  callback);
        gluiSetAlpha(w, current ? APP_ALPHA_ON : APP_ALPHA_OFF);
        gluiFlyIn(w);
        L->column++;
        x += L->step;
        if (L->column >= perRow) {
            x = L->startX;
            y -= L->step;
            L->column = 0;
        }
    }
    gApp.bucket.cellX = x;
    gApp.bucket.cellY = y;
    fileFreeList(list);
}

// ---- [SECTION] choosing a picture -----------------------------------------------

// A bucket cell's callback for the pictures of one folder.
static void chooseTexture(const char *folder, const char *name)
{
    soundPlayCue(CUE_SELECT);
    if (!name || strncmp(name, kBucketPrefix, BUCKET_PREFIX_LENGTH) != 0) return;
    // The widget's name is copied: the bars are rebuilt below.
    char file[PAINT_NAME_MAX], target[sizeof gApp.paintTarget];
    platformCopyStringN(name + BUCKET_PREFIX_LENGTH, file, sizeof file);
    platformCopyStringN(gApp.paintTarget, target, sizeof target);
    paintApplyTexture(folder, file, target);
    gluiShowPanel(gluiFindPanel("bucket"), 0);
    buildReselectPart();
    appDisplay();
}

void paintOnTexture(const char *name) { chooseTexture("textures", name); }

void paintOnBonusTexture(const char *name) { chooseTexture("bonus", name); }

void paintApplyTexture(const char *folder, const char *file, const char *target)
{
    if (!folder || !file || !target) return;
    // The source is in the texture folder, the target in the kit folder.
    char source[APP_PATH_MAX + PAINT_NAME_MAX], targetPath[APP_PATH_MAX], kit[APP_PATH_MAX];
    snprintf(source, sizeof source, "%s/%s", appPath(KIT_FOLDER, folder), file);
    platformCopyStringN(appKitPath(target), targetPath, sizeof targetPath);
    platformCopyStringN(appKitPath(nullptr), kit, sizeof kit);
    // Only plain names are copied, and only inside the kit folder.
    const char *why = nullptr;
    int ok = 0;
    if (!platformPlainName(file)) {
        why = "the chosen picture's name is not a plain file name";
    } else if (!platformPlainName(target)) {
        why = "not a plain file name";
    } else if (!(why = paintSourceProblem(source))) {
        // The bytes copied are the bytes checked: read once, accepted by the
        // TGA reader in memory, then written.
        long size = 0;
        char *data = fileLoad(source, &size);
        TgaImage *image = data ? gluiReadTGAMemory((const uint8_t *)data, size, source, nullptr) : nullptr;
        if (!image) why = "the chosen picture cannot be read";
        else ok = platformWriteInFolder(kit, target, data, (size_t)size, &why);
        gluiFreeTGA(image);
        free(data);
    }
    // The three console lines, then what went wrong.
    char shown[3][APP_PATH_MAX + PAINT_NAME_MAX];
    printf("Copying %s\n", printable(file, shown[0], sizeof shown[0]));
    printf("Source %s\n", printable(source, shown[1], sizeof shown[1]));
    printf("Target %s\n", printable(targetPath, shown[2], sizeof shown[2]));
    if (!ok) {
        fflush(stdout);
        fprintf(stderr, "Painting failed, %s kept as it was: %s\n", shown[2],
                why ? why : "unknown reason");
    }
}
