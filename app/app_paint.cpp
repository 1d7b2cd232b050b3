// Paint mode: one paint icon per picture of the part's model, the bucket
// of pictures from the kit's "textures" and "bonus" folders, and the copy
// of a chosen picture over the model's own, confined to the kit folder.
#include "app/app.h"
#include "platform/platform_util.h"
#include "glui/glui_widget.h"
#include "platform/platform.h"
#include "script/script.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

static const char kBucketPrefix[] = "bucket.";
enum { BUCKET_PREFIX_LENGTH = sizeof kBucketPrefix - 1, PAINT_NAME_MAX = 320 };


// A picture entry of a texture folder: more than 3 characters ending in
// lower-case "tga", and a plain name (applyTexture takes no other).
static int isPictureEntry(const char *name)
{
    size_t n = strlen(name);
    return n > 3 && !strcmp(name + n - 3, "tga") && platformPlainName(name);
}

// A name for the console: control bytes shown as '?', so a name from a
// model file cannot break a line or send terminal controls.
static const char *printable(const char *name, char *out, size_t size)
{
    size_t n = 0;
    for (const unsigned char *p = (const unsigned char *)name; *p && n + 1 < size; p++, n++)
        out[n] = *p < 0x20 || *p == 0x7f ? '?' : (char)*p;
    out[n] = 0;
    return out;
}

// ---- [SECTION] paint icons ------------------------------------------------------

void showPaintBar()
{
    // 1. A single part only.
    KitPart *part = gApp.selected;
    if (!part || countMembers(part) > 0 || !gApp.barPanel) return;
    // 2. Right of the part list, in the bar's row.
    AppSizes z = appSizes();
    float x = (float)gApp.listEndX;
    int y = (int)((float)gApp.height - ((float)z.button + z.gap));
    // 3. The part's model, selected.
    if (!gApp.placingModel) return;
    Renderer *r = renderGet();
    renderClearSelection(r);
    renderSelect(r, gApp.placingModel);
    Model *model = renderSelected(r);
    if (!model) return;
    // 4. Its picture names, each after one space.
    const char *names = modelImageNames(model);
    if (!names) return;
    char list[1024];
    gluiCopyStringN(names, list, sizeof list);
    // 5. One icon per name, in order of first use.
    char *save = nullptr;
    // showPaintBar runs twice for one opened part: refusals are told once.
    for (char *name = strtok_r(list, " ", &save); name; name = strtok_r(nullptr, " ", &save)) {
        if (!platformPlainName(name)) {
            if (gApp.bucket.reportedModel == gApp.placingModel) continue;
            char shown[PAINT_NAME_MAX];
            fprintf(stderr, "Not offered for painting: picture name \"%s\" of %s is not a plain file name\n",
                    printable(name, shown, sizeof shown), part->file);
            continue;
        }
        if (gluiFindWidget(name)) continue;
        Widget *w = gluiNewButton(gApp.barPanel, name, (int)x, y, 0, z.icon, z.icon, kitPath(name),
                                  nullptr, onPaintIcon);
        gluiSetAlpha(w, APP_ALPHA_OFF);
        gluiFlyIn(w);
        x = (float)(int)(x + (float)z.icon + z.gap);
    }
    gApp.bucket.reportedModel = gApp.placingModel;
    // 6. The bar takes its new icons.
    gluiLayoutPanel(gApp.barPanel);
}

void onPaintIcon(const char *name)
{
    if (!name) return;
    playCue(CUE_SELECT);
    menuShow("close");
    gluiCopyStringN(name, gApp.paintTarget, sizeof gApp.paintTarget);
    openBucket();
    appDisplay();
}

// ---- [SECTION] the bucket -------------------------------------------------------

void openBucket()
{
    // 1.-2. The paint icon of the target, lit.
    playCue(CUE_SELECT);
    Widget *icon = gluiFindWidget(gApp.paintTarget);
    if (!icon) return;
    int x = icon->x;
    gluiSetAlpha(icon, APP_ALPHA_ON);
    // 3. Two cells above the bar's row.
    AppSizes z = appSizes();
    float b = (float)z.icon, g = z.gap, h = (float)gApp.height;
    int y = (int)(h - (b + g + (b + g + ((float)z.button + g))));
    // 4. A new panel.
    gluiDeletePanel("bucket");
    Panel *panel = gluiNewPanel("bucket", x, y, 0, z.icon, z.icon);
    gluiSetPanelMargin(panel, (int)g);
    gApp.bucketPanel = panel;
    // 5. The grid's numbers.
    BucketLayout *L = &gApp.bucket;
    L->originX = x;
    L->originY = y;
    L->textureCount = countTextures("textures") + countTextures("bonus");
    L->column = 0;
    L->step = (int)(b + g);
    L->rows = gApp.height <= 320 ? 2 : gApp.height <= 640 ? 3 : 4;
    // 6. Rows begin at the left edge, in the column raster of the icon.
    while (b + g < (float)x) x = (int)((float)x - (b + g));
    L->startX = x;
    // 7. Both folders on one running position.
    addTextures("textures", x, y);
    addTextures("bonus", gApp.bucket.cellX, gApp.bucket.cellY);
    // 8. The bucket takes its cells.
    gluiLayoutPanel(panel);
}

int countTextures(const char *folder)
{
    if (!folder) return 0;
    char **list = fileListDir(appPath(KIT_FOLDER, folder));
    if (!list) return 0;
    int n = 0;
    for (char **p = list; *p; p++) n += isPictureEntry(*p);
    fileFreeList(list);
    return n;
}

void addTextures(const char *folder, int x, int y)
{
    gApp.bucket.cellX = x;
    gApp.bucket.cellY = y;
    if (!folder || !gApp.bucketPanel) return;
    // 1.-2. Entries per row, and the listing.
    BucketLayout *L = &gApp.bucket;
    int perRow = L->rows > 0 ? L->textureCount / L->rows : 0;
    char dir[APP_PATH_MAX];
    gluiCopyStringN(appPath(KIT_FOLDER, folder), dir, sizeof dir);
    char **list = fileListDir(dir);
    if (!list) return;
    AppSizes z = appSizes();
    float b = (float)z.icon, g = z.gap;
    GluiCallback callback = !strcmp(folder, "bonus") ? onBonusTexture : onTexture;
    // 3. One cell per picture, in listing order.
    for (char **p = list; *p; p++) {
        if (!isPictureEntry(*p)) continue;
        char image[APP_PATH_MAX + PAINT_NAME_MAX], name[PAINT_NAME_MAX];
        snprintf(image, sizeof image, "%s/%s", dir, *p);
        snprintf(name, sizeof name, "%s%s", kBucketPrefix, *p);
        int current = !strcmp(*p, gApp.paintTarget);
        // b. The current picture also shows right above its paint icon.
        if (current) {
            Widget *mark = gluiNewButton(gApp.bucketPanel, name, L->originX,
                                         (int)(b + g + (float)L->originY), 0, z.icon, z.icon,
                                         image, nullptr, callback);
            gluiSetAlpha(mark, APP_ALPHA_ON);
        }
        // c. The grid cell.
        Widget *w = gluiNewButton(gApp.bucketPanel, name, x, y, 0, z.icon, z.icon, image, nullptr,
                                  callback);
        gluiSetAlpha(w, current ? APP_ALPHA_ON : APP_ALPHA_OFF);
        gluiFlyIn(w);
        // d. Rows of perRow, growing upward.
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
    // 4. The listing goes.
    fileFreeList(list);
}

// ---- [SECTION] choosing a picture -----------------------------------------------

// A bucket cell's callback for the pictures of one folder.
static void chooseTexture(const char *folder, const char *name)
{
    playCue(CUE_SELECT);
    if (!name || strncmp(name, kBucketPrefix, BUCKET_PREFIX_LENGTH) != 0) return;
    // The widget's name is copied: the bars are rebuilt below.
    char file[PAINT_NAME_MAX], target[sizeof gApp.paintTarget];
    gluiCopyStringN(name + BUCKET_PREFIX_LENGTH, file, sizeof file);
    gluiCopyStringN(gApp.paintTarget, target, sizeof target);
    applyTexture(folder, file, target);
    gluiShowPanel(gluiFindPanel("bucket"), 0);
    reselectPart();
    appDisplay();
}

void onTexture(const char *name) { chooseTexture("textures", name); }

void onBonusTexture(const char *name) { chooseTexture("bonus", name); }

void applyTexture(const char *folder, const char *file, const char *target)
{
    if (!folder || !file || !target) return;
    // 1. Source in the texture folder, target in the kit folder.
    char source[APP_PATH_MAX + PAINT_NAME_MAX], targetPath[APP_PATH_MAX], kit[APP_PATH_MAX];
    snprintf(source, sizeof source, "%s/%s", appPath(KIT_FOLDER, folder), file);
    gluiCopyStringN(kitPath(target), targetPath, sizeof targetPath);
    gluiCopyStringN(kitPath(nullptr), kit, sizeof kit);
    // 2. The copy: only plain names, written inside the kit folder.
    const char *why = nullptr;
    int ok = 0;
    if (!platformPlainName(file)) {
        why = "the chosen picture's name is not a plain file name";
    } else if (!platformPlainName(target)) {
        why = "not a plain file name";
    } else {
        long size = 0;
        char *data = fileLoad(source, &size);
        if (!data) why = "the chosen picture cannot be read";
        else ok = platformWriteInFolder(kit, target, data, (size_t)size, &why);
        free(data);
    }
    // 3. The three lines, then what went wrong.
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
