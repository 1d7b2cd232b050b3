// velmora-view --watch: the model's files and the inotify watch on them.
#include "tools/view/view_watch.h"
#include "tools/check/check_model_refs.h"
#include "model/model.h"
#include <cerrno>
#include <cstdio>
#include <map>
#include <set>
#include <sys/inotify.h>
#include <unistd.h>

// Child files a model may name beyond this many are not followed.
enum { VIEW_FILES_MAX = 4096 };

// The folder part of a path, separator included ("" for a bare name), as the
// model reader derives it (either separator, case kept).
static std::string viewFolderOf(const std::string &path)
{
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? "" : path.substr(0, cut + 1);
}

std::vector<std::string> viewModelFiles(const char *path)
{
    std::vector<std::string> files;
    if (!path) return files;
    std::set<std::string> seen;
    std::vector<std::string> models{path};
    auto add = [&](const std::string &file) {
        if (seen.insert(file).second) files.push_back(file);
    };
    for (size_t next = 0; next < models.size() && models.size() < VIEW_FILES_MAX; next++) {
        const std::string model = models[next];
        add(model);
        std::string folder = viewFolderOf(model);
        for (const ModelRef &ref : checkModelRefs(model.c_str())) {
            std::string file = folder + ref.name;
            if (ref.kind == MODEL_REF_PICTURE) {
                add(file);
            } else if (ref.kind == MODEL_REF_CUBE) {
                for (const char *format : modelCubeFaceFormats) {
                    char face[MODEL_PATH_MAX];
                    snprintf(face, sizeof face, format, file.c_str());
                    add(face);
                }
            } else if (ref.kind == MODEL_REF_CHILD && !seen.count(file + ".mod")) {
                models.push_back(file + ".mod");
            }
        }
    }
    return files;
}

struct ViewWatch {
    int fd;                                   // the inotify instance, non-blocking
    double quietMs;                           // how long a burst must be over
    std::map<int, std::string> folders;       // watch descriptor -> folder ("" is ".")
    std::set<std::string> files;              // watched paths as given
    bool changed = false;                     // an event on a watched file is waiting
    double lastEvent = 0;                     // time of the newest such event
};

ViewWatch *viewWatchNew(double quietMs)
{
    int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return nullptr;
    ViewWatch *watch = new ViewWatch();
    watch->fd = fd;
    watch->quietMs = quietMs;
    return watch;
}

void viewWatchFree(ViewWatch *watch)
{
    if (!watch) return;
    close(watch->fd);
    delete watch;
}

void viewWatchSetFiles(ViewWatch *watch, const std::vector<std::string> &files)
{
    if (!watch) return;
    for (const auto &entry : watch->folders) inotify_rm_watch(watch->fd, entry.first);
    watch->folders.clear();
    watch->files.clear();
    std::set<std::string> folders;
    for (const std::string &file : files) {
        watch->files.insert(file);
        folders.insert(viewFolderOf(file));
    }
    const uint32_t mask = IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                          IN_MOVED_TO | IN_ATTRIB;
    for (const std::string &folder : folders) {
        int wd = inotify_add_watch(watch->fd, folder.empty() ? "." : folder.c_str(), mask);
        if (wd >= 0) watch->folders[wd] = folder;
    }
}

int viewWatchDue(ViewWatch *watch, double now)
{
    if (!watch) return 0;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        ssize_t n = read(watch->fd, buffer, sizeof buffer);
        if (n <= 0) break; // EAGAIN: nothing more waiting
        for (ssize_t at = 0; at < n;) {
            const inotify_event *e = (const inotify_event *)(buffer + at);
            at += (ssize_t)sizeof(inotify_event) + e->len;
            auto folder = watch->folders.find(e->wd);
            if (folder == watch->folders.end() || e->len == 0) continue;
            if (!watch->files.count(folder->second + e->name)) continue;
            watch->changed = true;
            watch->lastEvent = now;
        }
    }
    if (!watch->changed || now - watch->lastEvent < watch->quietMs) return 0;
    watch->changed = false;
    return 1;
}
