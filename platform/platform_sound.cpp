// Sound on SDL2 audio: the lazily opened device, the bounded RIFF check in
// front of SDL's wave parser, conversion to the device format, and the
// queue that holds at most one sound.
#include "platform/platform_sound.h"
#include "platform/platform.h"
#include <fcntl.h>
#include <unistd.h>
#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

struct PlatformSound {
    Uint8 *bytes;         // converted samples, malloc'd
    Uint32 size;          // bytes, a whole number of frames
    int freq;             // format the samples are in
    SDL_AudioFormat format;
    Uint8 channels;
    double lengthMs;      // playing time of size bytes
};

// The one output device; written by platformSoundOpen, Play and Stop.
struct AudioState {
    int tried;            // platformSoundOpen ran (it opens once, or never)
    SDL_AudioDeviceID device; // 0 when there is no device
    SDL_AudioSpec played; // format the device plays
    double bufferMs;      // one device buffer: sounding after the queue empties
    double bytesPerMs;    // queue bytes per millisecond of sound
    double endMs;         // platformMilliseconds when the last sound ends, 0 none
};

static AudioState gAudio;

// The format asked of the device, and used for conversion without one.
static SDL_AudioSpec wantedSpec()
{
    SDL_AudioSpec want;
    memset(&want, 0, sizeof want);
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    return want;
}

// ---- [SECTION] device ------------------------------------------------------------

// Points standard error at /dev/null; answers the saved descriptor, or -1.
static int quietStandardError()
{
    fflush(stderr);
    int saved = dup(2);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved < 0 || null < 0) {
        if (saved >= 0) close(saved);
        if (null >= 0) close(null);
        return -1;
    }
    dup2(null, 2);
    close(null);
    return saved;
}

static void restoreStandardError(int saved)
{
    if (saved < 0) return;
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
}

int platformSoundOpen()
{
    if (gAudio.tried) return gAudio.device != 0;
    gAudio.tried = 1;
    // SDL would otherwise catch SIGINT and SIGTERM and turn them into quit
    // events nobody reads, and the program could not be ended.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Velmora");
    // The sound libraries under SDL print their own probing failures (no
    // card, no sound server) on standard error; a machine without sound is
    // normal, so that chatter stays off the console while the device opens.
    int quiet = quietStandardError();
    int started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_AudioSpec want = wantedSpec(), have;
    if (started)
        gAudio.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_ANY_CHANGE);
    restoreStandardError(quiet);
    if (!started) return 0;
    if (!gAudio.device || have.freq <= 0 || have.channels == 0) {
        if (gAudio.device) SDL_CloseAudioDevice(gAudio.device);
        gAudio.device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    gAudio.played = have;
    double frame = SDL_AUDIO_BITSIZE(have.format) / 8 * have.channels;
    gAudio.bytesPerMs = frame * have.freq / 1000.0;
    gAudio.bufferMs = have.samples * 1000.0 / have.freq;
    SDL_PauseAudioDevice(gAudio.device, 0);
    return 1;
}

// ---- [SECTION] RIFF check ------------------------------------------------------------

static uint32_t le32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
static unsigned le16(const uint8_t *p) { return p[0] | p[1] << 8; }

// The fields of a fmt chunk SDL divides by or sizes buffers with.
static const char *fmtCheck(const uint8_t *fmt, uint32_t size)
{
    if (size < 16) return "fmt chunk shorter than 16 bytes";
    if (le16(fmt + 2) == 0) return "0 channels";
    if (le32(fmt + 4) == 0) return "sample rate 0";
    if (le16(fmt + 12) == 0) return "block align 0";
    if (le16(fmt + 14) == 0) return "0 bits per sample";
    return nullptr;
}

const char *platformWavCheck(const void *bytes, size_t size)
{
    const uint8_t *p = (const uint8_t *)bytes;
    if (!p || size == 0) return "empty file";
    if (size < 12 || memcmp(p, "RIFF", 4) || memcmp(p + 8, "WAVE", 4))
        return "not a WAV file";
    if (size > PLATFORM_SOUND_BYTES_MAX) return "file larger than 64 MB";
    uint64_t end = 8 + (uint64_t)le32(p + 4);
    if (end > size) return "RIFF size beyond the file";
    int haveFmt = 0;
    // Every step passes at least one 8-byte chunk header, so the walk ends.
    for (uint64_t at = 12; at + 8 <= end;) {
        const uint8_t *chunk = p + at;
        uint32_t length = le32(chunk + 4);
        if (length > end - at - 8) return "chunk size beyond the file";
        if (!memcmp(chunk, "fmt ", 4)) {
            if (const char *why = fmtCheck(chunk + 8, length)) return why;
            haveFmt = 1;
        } else if (!memcmp(chunk, "data", 4)) {
            return haveFmt ? nullptr : "data chunk without fmt chunk";
        }
        at += 8 + (uint64_t)length + (length & 1);
    }
    return haveFmt ? "no data chunk" : "no fmt chunk";
}

// ---- [SECTION] parsing and conversion ------------------------------------------------

static char gSdlWhy[256]; // SDL's last error, kept past the next SDL call

static const char *sdlWhy()
{
    snprintf(gSdlWhy, sizeof gSdlWhy, "%s", SDL_GetError());
    return gSdlWhy;
}

static PlatformSound *refuse(const char **why, const char *reason)
{
    if (why) *why = reason;
    return nullptr;
}

// Checked wave bytes as SDL reads them: the samples (whole frames) in
// *samples and their format in *in. Frees bytes either way; null on success,
// else the reason.
static const char *parseWav(void *bytes, size_t size, SDL_AudioSpec *in, Uint8 **samples,
                            Uint32 *length)
{
    *samples = nullptr;
    *length = 0;
    SDL_RWops *rw = SDL_RWFromConstMem(bytes, (int)size);
    int parsed = rw && SDL_LoadWAV_RW(rw, 1, in, samples, length);
    const char *sdlReason = parsed ? nullptr : sdlWhy();
    free(bytes);
    if (!parsed) return sdlReason;
    Uint32 inFrame = SDL_AUDIO_BITSIZE(in->format) / 8 * in->channels;
    if (inFrame == 0 || in->freq <= 0) {
        SDL_FreeWAV(*samples);
        *samples = nullptr;
        return "unplayable sample format";
    }
    *length -= *length % inFrame;
    return nullptr;
}

// The samples converted to the device format out, whole frames only, in a
// new buffer (*buffer, *converted bytes). Frees samples either way; the
// conversion buffer is sized and checked before it is allocated. Null on
// success, else the reason.
static const char *convertSamples(const SDL_AudioSpec &in, Uint8 *samples, Uint32 length,
                                  const SDL_AudioSpec &out, Uint8 **buffer, Uint32 *converted)
{
    *buffer = nullptr;
    SDL_AudioCVT cvt;
    int convert = SDL_BuildAudioCVT(&cvt, in.format, in.channels, in.freq, out.format,
                                    out.channels, out.freq);
    uint64_t need = convert > 0 ? (uint64_t)length * (uint64_t)cvt.len_mult : length;
    if (convert < 0 || need > PLATFORM_SOUND_BYTES_MAX) {
        const char *reason = convert < 0 ? sdlWhy() : "sound longer than 64 MB once converted";
        SDL_FreeWAV(samples);
        return reason;
    }
    Uint8 *data = (Uint8 *)malloc(need ? (size_t)need : 1);
    if (!data) {
        SDL_FreeWAV(samples);
        return "out of memory";
    }
    if (length > 0) memcpy(data, samples, length); // SDL gives null for no samples
    SDL_FreeWAV(samples);
    Uint32 done = length;
    if (convert > 0 && length > 0) {
        cvt.buf = data;
        cvt.len = (int)length;
        if (SDL_ConvertAudio(&cvt) != 0) {
            free(data);
            return sdlWhy();
        }
        done = (Uint32)cvt.len_cvt;
    }
    Uint32 outFrame = SDL_AUDIO_BITSIZE(out.format) / 8 * out.channels;
    done -= done % outFrame;
    if (Uint8 *smaller = (Uint8 *)realloc(data, done ? done : 1)) data = smaller;
    *buffer = data;
    *converted = done;
    return nullptr;
}

PlatformSound *platformSoundFromWav(void *bytes, size_t size, const char **why)
{
    if (why) *why = nullptr;
    if (const char *bad = platformWavCheck(bytes, size)) {
        free(bytes);
        return refuse(why, bad);
    }
    SDL_AudioSpec in;
    Uint8 *samples = nullptr;
    Uint32 length = 0;
    if (const char *bad = parseWav(bytes, size, &in, &samples, &length)) return refuse(why, bad);
    SDL_AudioSpec out = gAudio.device ? gAudio.played : wantedSpec();
    Uint8 *buffer = nullptr;
    Uint32 converted = 0;
    if (const char *bad = convertSamples(in, samples, length, out, &buffer, &converted))
        return refuse(why, bad);
    PlatformSound *sound = (PlatformSound *)malloc(sizeof *sound);
    if (!sound) {
        free(buffer);
        return refuse(why, "out of memory");
    }
    Uint32 outFrame = SDL_AUDIO_BITSIZE(out.format) / 8 * out.channels;
    sound->bytes = buffer;
    sound->size = converted;
    sound->freq = out.freq;
    sound->format = out.format;
    sound->channels = out.channels;
    sound->lengthMs = converted * 1000.0 / ((double)outFrame * out.freq);
    return sound;
}

void platformSoundFree(PlatformSound *sound)
{
    if (!sound) return;
    free(sound->bytes);
    free(sound);
}

size_t platformSoundSize(const PlatformSound *sound) { return sound ? sound->size : 0; }
double platformSoundLengthMs(const PlatformSound *sound) { return sound ? sound->lengthMs : 0; }

// ---- [SECTION] playing ----------------------------------------------------------------

int platformSoundPlay(const PlatformSound *sound, int replace)
{
    if (!sound || !gAudio.device) return 0;
    if (sound->freq != gAudio.played.freq || sound->format != gAudio.played.format ||
        sound->channels != gAudio.played.channels)
        return 0;
    if (!replace && platformSoundPlaying()) return 0;
    SDL_ClearQueuedAudio(gAudio.device);
    gAudio.endMs = 0;
    if (sound->size == 0) return 1;
    if (SDL_QueueAudio(gAudio.device, sound->bytes, sound->size) != 0) return 0;
    gAudio.endMs = platformMilliseconds() + sound->lengthMs + gAudio.bufferMs;
    return 1;
}

void platformSoundStop()
{
    if (!gAudio.device) return;
    SDL_ClearQueuedAudio(gAudio.device);
    gAudio.endMs = 0;
}

double platformSoundRemainingMs()
{
    if (!gAudio.device) return 0;
    double left = gAudio.endMs > 0 ? gAudio.endMs - platformMilliseconds() : 0;
    // A device slower than the clock still holds samples: they count too.
    Uint32 queued = SDL_GetQueuedAudioSize(gAudio.device);
    if (queued > 0) {
        double held = queued / gAudio.bytesPerMs + gAudio.bufferMs;
        if (held > left) left = held;
    }
    return left > 0 ? left : 0;
}

int platformSoundPlaying() { return platformSoundRemainingMs() > 0; }
