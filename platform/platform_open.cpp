// Opening a web address with the desktop's handler: xdg-open started
// directly (never through a shell) with the address as its one argument,
// reaped in the background so no zombie is left and nothing waits for it.
#include "platform/platform.h"
#include <cstdio>
#include <cctype>
#include <cstring>
#include <string>
#include <sys/stat.h>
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

// Starts xdg-open with the one argument and reaps it in the background.
static int platformSpawnOpener(const char *address)
{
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

int platformOpenAddress(const char *address)
{
    if (!platformAddressAllowed(address)) {
        fprintf(stderr, "Not opening \"%s\": only http:// and https:// addresses are opened\n",
                address ? address : "");
        return 0;
    }
    return platformSpawnOpener(address);
}

int platformOpenLocalPage(const char *path)
{
    struct stat st;
    size_t n = path ? strlen(path) : 0;
    bool plain = n > 5 && path[0] == '/' && !strcmp(path + n - 5, ".html");
    for (size_t i = 0; plain && i < n; i++) plain = (unsigned char)path[i] >= 0x20 && path[i] != 0x7f;
    if (!plain || stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
        fprintf(stderr, "Not opening \"%s\": not a page of the installed manual\n", path ? path : "");
        return 0;
    }
    // A file address with every byte outside letters, digits and "/-._~"
    // written as %XX, so nothing in the path reads as part of the address.
    std::string address = "file://";
    static const char hex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < n; i++) {
        unsigned char c = (unsigned char)path[i];
        if (isalnum(c) || strchr("/-._~", c)) address += (char)c;
        else address += std::string("%") + hex[c >> 4] + hex[c & 15];
    }
    return platformSpawnOpener(address.c_str());
}
