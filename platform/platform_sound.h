// Sound on SDL2 audio: one output device opened on first use, wave files
// parsed from memory and converted once to the device's format, one sound
// queued at a time. Nothing here blocks on the device or waits for a sound.
#pragma once
#include <cstddef>

// Largest wave file taken, and largest converted sound kept, in bytes.
enum { PLATFORM_SOUND_BYTES_MAX = 64 << 20 };

// Audio converted to one output format, ready to queue.
struct PlatformSound;

// Opens the audio device on the first call (SDL's audio subsystem alone, no
// signal handlers of SDL's). 1 while a device is open; 0 when there is none,
// and then for good: without a device every sound is skipped.
int platformSoundOpen();

// Bounded check of a RIFF/WAVE file before SDL parses it: null when the
// layout is sound, else the reason ("empty file", "0 channels", ...).
const char *platformWavCheck(const void *bytes, size_t size);

// Parses a wave file from memory and converts it to the open device's
// format (without a device, to the format the device is asked for). Takes
// the malloc'd bytes and frees them as soon as they are parsed, before the
// converted buffer is allocated. Null with *why set when the file is refused.
PlatformSound *platformSoundFromWav(void *bytes, size_t size, const char **why);
void platformSoundFree(PlatformSound *sound);
// Bytes of the converted audio and its playing time.
size_t platformSoundSize(const PlatformSound *sound);
double platformSoundLengthMs(const PlatformSound *sound);

// Queues the sound. With replace 0 it is dropped while another plays; with
// replace 1 it takes the place of what plays. 1 when queued.
int platformSoundPlay(const PlatformSound *sound, int replace);
// Clears whatever is queued or sounding.
void platformSoundStop();
// Milliseconds until the sound last queued has been heard to its end: its
// length counts from the moment it was queued, plus one device buffer, and
// at least what the device still holds queued. 0 when nothing plays.
double platformSoundRemainingMs();
int platformSoundPlaying();
