// Opening a web address with the desktop's handler: xdg-open started
// directly (never through a shell) with the address as its one argument,
// reaped in the background so no zombie is left and nothing waits for it.
#include "platform/platform.h"
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char **environ;

int platformAddressAllowed(const char *address)
{
    if (!address) return 0;
    if (strncmp(address, "http://", 7) != 0 && strncmp(address, "https://", 8) != 0) return 0;
    for (const unsigned char *p = (const unsigned char *)address; *p; p++)
        if (*p < 0x20 || *p == 0x7f) return 0; // a line break or control byte hides what is opened
    return 1;
}

int platformOpenAddress(const char *address)
{
    if (!platformAddressAllowed(address)) {
        fprintf(stderr, "Not opening \"%s\": only http:// and https:// addresses are opened\n",
                address ? address : "");
        return 0;
    }
    char program[] = "xdg-open";
    char *argv[] = {program, const_cast<char *>(address), nullptr};
    pid_t pid = 0;
    int error = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (error != 0) {
        fprintf(stderr, "Could not start xdg-open for %s: %s\n", address, strerror(error));
        return 0;
    }
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return 1;
}
