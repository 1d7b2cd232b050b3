// The model image cache (one counted entry per picture file in use) and the
// pixel preparations: normal maps, colour keying, alpha images, face turns.
#include "model/model_local.h"
#include "image/image_tga.h"
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

// Keeps one counted copy of each picture file in use and prepares pixels for drawing.
// imageCacheLoad reads a file on its first request and only adds a reference on later ones; a
// matching imageCacheRelease must follow each successful load, and the last one frees the entry.
// Pixels and normal maps handed out stay the property of the cache, so callers must not free them,
// and a change to them is seen by all users of that path. imageKeyColour and imageAlphaFromImage
// instead return new buffers that the caller frees, and imageTurn rewrites the pixels it is given.
struct ImageCacheEntry {
    char *path;          // owned; the lookup key
    int32_t width, height;
    uint8_t *pixels;     // RGB, top row first
    uint8_t *normalMap;  // RGBA, made on first request
    int32_t references;  // ImageMap fields and cube faces using it
    int32_t serial;      // the table key
    int32_t turned;      // 1 once a cube-map turn was applied to the pixels
};

// The cache: entries keyed by serial, with a path index beside them so a
// lookup does not scan the entries.
struct ImageCache {
    KeyedTable entries;
    std::unordered_map<std::string, int32_t> byPath; // path -> serial
    int32_t nextSerial;
};
// Null until the first load. Lookups and the count treat that as an empty cache.
static ImageCache *imageCache;

// Paths are compared with every '\' taken as '/'.
static std::string cachePath(const char *path)
{
    std::string text(path);
    // Only the slashes are unified: "art\wood.tga" and "art/wood.tga" share an entry, but names
    // differing in letter case do not.
    for (char &c : text)
        if (c == '\\') c = '/';
    return text;
}

static ImageCacheEntry *cacheFind(const char *path)
{
    if (!imageCache || !path) return nullptr;
    auto found = imageCache->byPath.find(cachePath(path));
    if (found == imageCache->byPath.end()) return nullptr;
    return (ImageCacheEntry *)tableFind(&imageCache->entries, found->second);
}

uint8_t *imageCacheLoad(const char *path, int *width, int *height)
{
    // Cleared first so that a failed load leaves both sizes at 0.
    if (width) *width = 0;
    if (height) *height = 0;
    if (!path) return nullptr;
    if (!imageCache) {
        imageCache = new ImageCache();
        tableInit(&imageCache->entries, sizeof(ImageCacheEntry), TABLE_BY_VALUE);
    }
    ImageCacheEntry *entry = cacheFind(path);
    if (!entry) {
        std::string key = cachePath(path);
        const char *message = nullptr;
        // The file is read before anything is inserted, so an unreadable picture leaves no entry
        // behind and a later request tries the file again.
        TgaImage *image = gluiReadTGAPath(key.c_str(), &message);
        if (!image) {
            modelReportError(message);
            return nullptr;
        }
        int serial = ++imageCache->nextSerial;
        entry = (ImageCacheEntry *)tableInsert(&imageCache->entries, serial);
        if (!entry) {
            gluiFreeTGA(image);
            return nullptr;
        }
        memset(entry, 0, sizeof *entry);
        entry->path = strdup(key.c_str());
        entry->width = image->width;
        entry->height = image->height;
        entry->pixels = image->pixels;
        // The entry takes over the pixel buffer. Clearing the pointer keeps gluiFreeTGA from
        // freeing it together with the image.
        image->pixels = nullptr;
        gluiFreeTGA(image);
        entry->serial = serial;
        // The path index and the entry table have to change together; without this line the next
        // load of the path would read a second copy.
        imageCache->byPath[key] = serial;
    } else {
        entry->references++;
        if (width) *width = entry->width;
        if (height) *height = entry->height;
        return entry->pixels;
    }
    entry->references = 1;
    if (width) *width = entry->width;
    if (height) *height = entry->height;
    return entry->pixels;
}

int imageCacheRelease(const char *path)
{
    ImageCacheEntry *entry = cacheFind(path);
    if (!entry) return 0;
    if (--entry->references > 0) return 1;
    // The order matters: the path is needed to erase the index before it is freed, and the serial
    // is read from the entry, so the table record goes last.
    imageCache->byPath.erase(entry->path);
    free(entry->path);
    free(entry->pixels);
    free(entry->normalMap);
    tableRemove(&imageCache->entries, entry->serial);
    return 1;
}

int imageCacheReferences(const char *path)
{
    ImageCacheEntry *entry = cacheFind(path);
    return entry ? entry->references : 0;
}

int imageCacheCount()
{
    return imageCache ? tableCount(&imageCache->entries) : 0;
}

static int redAt(const ImageCacheEntry *entry, int x, int y)
{
    // Neighbours beyond the last column or row take the edge pixel.
    if (x >= entry->width) x = entry->width - 1;
    if (y >= entry->height) y = entry->height - 1;
    return entry->pixels[((size_t)y * (size_t)entry->width + (size_t)x) * 3];
}

uint8_t *imageCacheNormalMap(const char *path)
{
    ImageCacheEntry *entry = cacheFind(path);
    if (!entry) return nullptr;
    // Built once and kept with the entry. Asking for it adds no reference, and it disappears with
    // the last release of the picture.
    if (entry->normalMap) return entry->normalMap;
    size_t count = (size_t)entry->width * (size_t)entry->height;
    // The extra byte keeps the request above zero even for a picture without pixels.
    uint8_t *out = (uint8_t *)malloc(count * 4 + 1);
    if (!out) return nullptr;
    for (int y = 0; y < entry->height; y++)
        for (int x = 0; x < entry->width; x++) {
            int h0 = redAt(entry, x, y);
            float dx = (float)(h0 - redAt(entry, x + 1, y)) * MODEL_BYTE_TO_UNIT;
            float dy = (float)(h0 - redAt(entry, x + 1, y + 1)) * MODEL_BYTE_TO_UNIT;
            // The 1 under the root keeps it from reaching zero, so flat areas divide by 1.
            float d = 1.0f / sqrtf(dx * dx + dy * dy + 1.0f);
            uint8_t *p = out + ((size_t)y * (size_t)entry->width + (size_t)x) * 4;
            // Maps -1..1 to 1..255. A flat spot gives 128, 128, 255; a red value of 255 with 0 to
            // the right and diagonally below gives 201, 55, 201.
            p[0] = (uint8_t)((int)(127.0f * dy * d) + 128);
            p[1] = (uint8_t)((int)(127.0f * -dx * d) + 128);
            p[2] = (uint8_t)((int)(127.0f * d) + 128);
            p[3] = 255;
        }
    entry->normalMap = out;
    return out;
}

void imageCacheTurnOnce(const char *path, int from, int to)
{
    // The pixels are shared: a face read from the cache a second time has
    // been turned already, and turning it again would undo or double it.
    ImageCacheEntry *entry = cacheFind(path);
    if (!entry || entry->turned) return;
    imageTurn(entry->pixels, entry->width, entry->height, from, to);
    // Set even when imageTurn left the pixels alone, for instance for a picture under 8 pixels
    // wide. The mark lasts as long as the entry does.
    entry->turned = 1;
}

// ---- [SECTION] pixel helpers ---------------------------------------------------------

uint8_t *imageKeyColour(const ImageMap *map, float red, float green, float blue)
{
    if (!map || !map->pixels || map->width <= 0 || map->height <= 0) return nullptr;
    int key[3] = {modelLowByte(red * 255.0f), modelLowByte(green * 255.0f),
                  modelLowByte(blue * 255.0f)};
    size_t count = (size_t)map->width * (size_t)map->height;
    uint8_t *out = (uint8_t *)malloc(count * 4);
    if (!out) return nullptr;
    for (size_t i = 0; i < count; i++) {
        const uint8_t *p = map->pixels + i * 3;
        uint8_t *q = out + i * 4;
        q[0] = p[0];
        q[1] = p[1];
        q[2] = p[2];
        // The match is exact in all three channels; a pixel one step away from the key stays
        // opaque.
        q[3] = (p[0] == key[0] && p[1] == key[1] && p[2] == key[2]) ? 0 : 255;
    }
    return out;
}

uint8_t *imageAlphaFromImage(const ImageMap *main, const ImageMap *alpha)
{
    if (!main || !alpha || !main->pixels || !alpha->pixels) return nullptr;
    // Pixels are paired one to one, so both pictures must have the same size. Null also comes back
    // while either is not loaded yet.
    if (main->width != alpha->width || main->height != alpha->height) return nullptr;
    if (main->width <= 0 || main->height <= 0) return nullptr;
    size_t count = (size_t)main->width * (size_t)main->height;
    uint8_t *out = (uint8_t *)malloc(count * 4);
    if (!out) return nullptr;
    for (size_t i = 0; i < count; i++) {
        const uint8_t *p = main->pixels + i * 3, *a = alpha->pixels + i * 3;
        uint8_t *q = out + i * 4;
        q[0] = p[0];
        q[1] = p[1];
        q[2] = p[2];
        // The plain average of the three channels: 30, 60, 90 gives an alpha of 60.
        q[3] = (uint8_t)((a[0] + a[1] + a[2]) / 3);
    }
    return out;
}

uint8_t *imageTurn(uint8_t *pixels, int width, int height, int from, int to)
{
    if (!pixels || width < 8 || height < 8) return pixels;
    // Packs the two codes into one number, so from 2 to 4 becomes 24.
    int pair = from * 10 + to;
    // Quarter turns and transposes are defined for square faces only.
    int square = pair == 21 || pair == 24 || pair == 51 || pair == 54;
    if (square && width != height) return pixels;
    // Unknown pairs leave here, which is why the default case of the switch below can stand for 54
    // alone.
    if (pair != 15 && pair != 21 && pair != 24 && pair != 42 && pair != 45 && pair != 51 &&
        pair != 54)
        return pixels;
    size_t bytes = (size_t)width * (size_t)height * 3;
    uint8_t *copy = (uint8_t *)malloc(bytes);
    if (!copy) return pixels;
    int W = width, H = height;
    // Each source pixel is sent to its new place. For pair 24 on an 8 by 8 face, the top left
    // pixel (0, 0) goes to (7, 0), the top right corner: a clockwise quarter turn.
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            int dx, dy;
            switch (pair) {
            case 15: dx = x; dy = H - 1 - y; break;
            case 21: dx = y; dy = x; break;
            case 24: dx = W - 1 - y; dy = x; break;
            case 42: dx = W - 1 - x; dy = y; break;
            case 45: dx = W - 1 - x; dy = H - 1 - y; break;
            case 51: dx = y; dy = H - 1 - x; break;
            default: dx = W - 1 - y; dy = H - 1 - x; break; // 54
            }
            memcpy(copy + ((size_t)dy * W + dx) * 3, pixels + ((size_t)y * W + x) * 3, 3);
        }
    // The result is built in a copy because writing in place would overwrite pixels not yet read.
    // Callers keep their pointer.
    memcpy(pixels, copy, bytes);
    free(copy);
    return pixels;
}
