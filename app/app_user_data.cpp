// The user's data folder: an installed velmora runs in its own copy of the
// kit, so progress and painting live with the user and the installed files
// are never written.
#include "app/app.h"
#include "app/app_program.h"
#include "platform/platform.h"
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// The path of the running program decides whether anything is done: when it does not lead to an
// installed kit, the working directory stays as it is and the result is success. Otherwise the
// user's folder is worked out from the environment, filled with whatever it lacks from the
// installed kit and made the working directory, so that relative paths opened later resolve there.
// Each step needs the one before it, and a failure stops the sequence with 0.
static std::string parentOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    // A slash at index 0 is the root: "/usr" gives "/", and so does "/" itself, which makeFolders
    // must allow for.
    return slash == 0 ? "/" : path.substr(0, slash);
}

static std::string baseOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

static bool isRegular(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

static bool isFolder(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Text that does not fit with its terminator gives an empty string, never a shortened path that
// could name another folder.
static const char *copyOut(const std::string &text, char *out, size_t size)
{
    if (!out || size == 0) return "";
    if (text.size() >= size) { out[0] = '\0'; return out; }
    memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

const char *appInstalledKit(const char *exePath, char *out, size_t size)
{
    std::string kit;
    char real[PATH_MAX];
    // realpath follows links, so a link to the program from elsewhere still leads to its real bin
    // folder: /usr/bin/velmora gives /usr/share/velmora.
    if (exePath && realpath(exePath, real)) {
        std::string bin = parentOf(real);
        if (baseOf(bin) == "bin") {
            std::string prefix = parentOf(bin);
            std::string share = (prefix == "/" ? "" : prefix) + "/share/velmora";
            if (isRegular(share + "/" KIT_FOLDER "/database.tcl")) kit = share;
        }
    }
    return copyOut(kit, out, size);
}

int appUserDataFolder(char *out, size_t size)
{
    const char *xdg = getenv("XDG_DATA_HOME");
    const char *home = getenv("HOME");
    std::string folder;
    // The base-directory rules ignore a relative XDG_DATA_HOME.
    if (xdg && xdg[0] == '/') folder = std::string(xdg) + "/velmora";
    else if (home && home[0] == '/') folder = std::string(home) + "/.local/share/velmora";
    else return 0;
    copyOut(folder, out, size);
    // Also 0 when the path was too long, as copyOut then leaves out empty.
    return out && out[0];
}

// mkdir -p, each new folder with the usual 0777 & ~umask.
static bool makeFolders(const std::string &path)
{
    if (path.empty() || isFolder(path)) return true;
    std::string parent = parentOf(path);
    // Parents are made first, outermost first; the comparison with path ends the recursion at "/".
    if (!parent.empty() && parent != path && !makeFolders(parent)) return false;
    if (mkdir(path.c_str(), 0777) == 0) return true;
    if (errno != EEXIST) return false;
    if (isFolder(path)) return true;
    errno = ENOTDIR; // a file stands where the folder should be
    return false;
}

static bool copyWhole(const std::string &source, const std::string &dest)
{
    FILE *in = fopen(source.c_str(), "rb");
    if (!in) return false;
    std::string bytes;
    char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, in)) > 0) bytes.append(chunk, n);
    // fread returns 0 at the end and on an error alike. A partly read file must not be written,
    // because completeFolder would find it present on the next run and never replace it.
    bool ok = !ferror(in);
    fclose(in);
    return ok && platformWriteFileAtomic(dest.c_str(), bytes.data(), bytes.size());
}

static bool completeFolder(const std::string &source, const std::string &dest)
{
    if (!makeFolders(dest)) {
        fprintf(stderr, "velmora: cannot make the folder %s: %s\n", dest.c_str(), strerror(errno));
        return false;
    }
    char **names = platformListDir(source.c_str());
    if (!names) {
        fprintf(stderr, "velmora: cannot read the folder %s\n", source.c_str());
        return false;
    }
    bool ok = true;
    for (char **p = names; *p; p++) {
        std::string name = *p;
        free(*p);
        // After a failure the loop still runs on, only to free the remaining names.
        if (!ok || name == "." || name == "..") continue;
        std::string from = source + "/" + name, to = dest + "/" + name;
        struct stat st, have;
        // An entry that cannot be examined, such as a dangling link, is passed over without
        // failing the copy.
        if (stat(from.c_str(), &st) != 0) continue;
        // Links in the source are copied as what they point to, while lstat counts even a dangling
        // link in the target as present.
        if (S_ISDIR(st.st_mode)) ok = completeFolder(from, to);
        else if (S_ISREG(st.st_mode) && lstat(to.c_str(), &have) != 0) {
            // Only what is missing: a file the user painted or placed stays.
            ok = copyWhole(from, to);
            if (!ok) fprintf(stderr, "velmora: cannot copy %s to %s\n", from.c_str(), to.c_str());
        }
    }
    free(names);
    return ok;
}

int appCompleteUserData(const char *source, const char *dest)
{
    if (!source || !dest || !isFolder(source)) return 0;
    return completeFolder(source, dest) ? 1 : 0;
}

int appEnterUserData(const char *exePath)
{
    char kit[PATH_MAX], folder[PATH_MAX];
    if (!appInstalledKit(exePath, kit, sizeof kit)[0]) return 1;
    if (!appUserDataFolder(folder, sizeof folder)) {
        fprintf(stderr, "velmora: no folder for the user's data (HOME is not set)\n");
        return 0;
    }
    if (!appCompleteUserData(kit, folder)) return 0;
    if (chdir(folder) != 0) {
        fprintf(stderr, "velmora: cannot enter %s: %s\n", folder, strerror(errno));
        return 0;
    }
    return 1;
}
