// Sound cues: the four cue files, the 12-entry sound cache (each file read
// once and kept converted for the device), playing by file name, stopping.
#include "app/app_local.h"
#include "platform/platform_sound.h"
#include "platform/platform_util.h"
#include "script/script.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

enum { SOUND_CACHE_MAX = 12 };

// The process-wide sound cache: created at the first sound, never freed.
struct SoundCache {
    int count;                                // entries in use, 0..12
    char *paths[SOUND_CACHE_MAX];             // path text as asked for, owned
    PlatformSound *sounds[SOUND_CACHE_MAX];   // null for a file that was refused
};

static SoundCache *gSoundCache;
// Paths whose refusal has been reported, so each file is named once.
static std::set<std::string> *gSoundReported;

static void reportBadSound(const char *path, const char *why)
{
    if (!gSoundReported) gSoundReported = new std::set<std::string>();
    if (!gSoundReported->insert(path).second) return;
    fprintf(stderr, "Sound skipped: %s: %s\n", platformPrintable(path).c_str(), why ? why : "unreadable");
}

// Reads the whole file ("rb", its size, one read) and converts it. *opened
// tells whether the file could be read at all: a missing file is not a bad
// one and prints nothing.
static PlatformSound *readSound(const char *path, int *opened)
{
    *opened = 0;
    int handle = fileOpen(path, "rb");
    if (handle < 0) return nullptr;
    // The size of the file opened (a name swapped after a look at its
    // status cannot make the read larger).
    long size = fileHandleSize(handle);
    if (size > PLATFORM_SOUND_BYTES_MAX) {
        fileClose(handle);
        *opened = 1;
        reportBadSound(path, "file larger than 64 MB");
        return nullptr;
    }
    char *bytes = (char *)malloc(size > 0 ? (size_t)size : 1);
    int got = bytes && size > 0 ? fileRead(handle, bytes, 1, (int)size) : 0;
    fileClose(handle);
    if (!bytes || got != size) {
        free(bytes);
        return nullptr;
    }
    *opened = 1;
    const char *why = nullptr;
    PlatformSound *sound = platformSoundFromWav(bytes, (size_t)size, &why);
    if (!sound) reportBadSound(path, why);
    return sound;
}

// The last cache entry whose path is exactly path, or -1.
static int findCached(const char *path)
{
    for (int i = gSoundCache->count - 1; i >= 0; i--)
        if (!strcmp(gSoundCache->paths[i], path)) return i;
    return -1;
}

void soundPlayFile(const char *path, int cache)
{
    // Without a device every sound is skipped, files untouched.
    if (!path || !platformSoundOpen()) return;
    if (!gSoundCache) gSoundCache = (SoundCache *)calloc(1, sizeof(SoundCache));
    if (!gSoundCache) return;

    // From the cache, reading the file into it the first time.
    if (cache) {
        int entry = findCached(path);
        if (entry < 0 && gSoundCache->count < SOUND_CACHE_MAX) {
            int opened = 0;
            PlatformSound *sound = readSound(path, &opened);
            char *copy = opened ? strdup(path) : nullptr;
            if (copy) {
                entry = gSoundCache->count++;
                gSoundCache->paths[entry] = copy;
                gSoundCache->sounds[entry] = sound;
            } else {
                platformSoundFree(sound);
            }
        }
        // A sound that plays is not cut: the new one is dropped.
        if (entry >= 0) {
            platformSoundPlay(gSoundCache->sounds[entry], 0);
            return;
        }
    }

    // Uncached: by file name, in place of whatever plays; a missing file plays nothing.
    int opened = 0;
    PlatformSound *sound = readSound(path, &opened);
    if (!sound) return;
    platformSoundPlay(sound, 1);
    platformSoundFree(sound);
}

void soundStop() { platformSoundStop(); }

static int gLastCue = -1;

int soundLastCue() { return gLastCue; }

void soundPlayCue(int cue)
{
    static const char *const files[] = {"select.wav", "moved.wav", "done.wav", "inplace.wav"};
    if (cue < CUE_SELECT || cue > CUE_IN_PLACE) return;
    gLastCue = cue;
    guideCaption(cue);
    // done and in place cut off what plays; select and moved yield to it.
    if (cue == CUE_DONE || cue == CUE_IN_PLACE) soundStop();
    soundPlayFile(appAudioPath(files[cue]), 1);
}
