// Helper process of the sound tests, so they see a fresh process-wide cache
// and a process that can be ended by a signal:
//   app_sound_child play PATH...  plays each path through the cache and stops
//                                 it again, writing 1 (it played) or 0 per path
//   app_sound_child hold PATH     plays PATH, writes "playing" or "silent" and
//                                 waits for a signal (exit 3 after 20 s)
//   app_sound_child cues DIR      with DIR as the app folder, plays the four
//                                 cues and writes "silent" when nothing played
#include "app/app_local.h"
#include "platform/platform_sound.h"
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 3) return 2;
    if (!strcmp(argv[1], "cues")) {
        snprintf(gApp.appFolder, sizeof gApp.appFolder, "%s", argv[2]);
        int played = 0;
        for (int cue = CUE_SELECT; cue <= CUE_IN_PLACE; cue++) {
            soundPlayCue(cue);
            played |= platformSoundPlaying();
        }
        printf("%s\n", played ? "played" : "silent");
        return 0;
    }
    if (!platformSoundOpen()) {
        printf("no device\n");
        return 4;
    }
    if (!strcmp(argv[1], "play")) {
        for (int i = 2; i < argc; i++) {
            soundPlayFile(argv[i], 1);
            putchar(platformSoundPlaying() ? '1' : '0');
            soundStop();
        }
        putchar('\n');
        return 0;
    }
    if (!strcmp(argv[1], "hold")) {
        soundPlayFile(argv[2], 1);
        printf("%s\n", platformSoundPlaying() ? "playing" : "silent");
        fflush(stdout);
        for (int i = 0; i < 200; i++) usleep(100 * 1000);
        return 3;
    }
    return 2;
}
