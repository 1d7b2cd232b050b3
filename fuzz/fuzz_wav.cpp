// Fuzz target: the sound cache's wave parsing without an audio device, the
// bounded RIFF check followed by SDL's parser and the conversion to the
// format the device is asked for. A refused file carries the check's reason
// when the check refused it; an accepted one is whole frames of its length.
#include "fuzz/fuzz_files.h"
#include "platform/platform_sound.h"
#include <cmath>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *check = platformWavCheck(data, size);
    void *copy = malloc(size ? size : 1);
    if (!copy) return 0;
    memcpy(copy, data, size);
    const char *why = nullptr;
    PlatformSound *sound = platformSoundFromWav(copy, size, &why);
    if (check) FUZZ_CHECK(!sound && why && !strcmp(why, check));
    if (sound) {
        // Without a device: 16-bit stereo at 44100 Hz, 4 bytes a frame.
        size_t bytes = platformSoundSize(sound);
        FUZZ_CHECK(!why && bytes <= PLATFORM_SOUND_BYTES_MAX && bytes % 4 == 0);
        FUZZ_CHECK(fabs(platformSoundLengthMs(sound) - bytes / 4 / 44.1) < 0.01);
    } else {
        FUZZ_CHECK(why && *why);
    }
    platformSoundFree(sound);
    return 0;
}
