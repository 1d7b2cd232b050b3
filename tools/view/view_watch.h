// velmora-view --watch: the files a model uses and an inotify watch on
// their folders that reports a change once its burst of writes is over.
// No GL here.
#pragma once
#include <string>
#include <vector>

// The files the model at path uses: the file itself, every child file its
// child lines name (also missing ones, and the children's own), and every
// picture and cube-map face they name. Each file once, the model first.
std::vector<std::string> viewModelFiles(const char *path);

struct ViewWatch;

// A watch that reports a change when quietMs have passed without a further
// event: a burst of writes, a rename over the file or a delete and restore
// gives one report. Null when inotify is not available.
ViewWatch *viewWatchNew(double quietMs);
void viewWatchFree(ViewWatch *watch);
// Watches exactly these files (their folders are watched, so a file that is
// renamed over, deleted or created again is still seen).
void viewWatchSetFiles(ViewWatch *watch, const std::vector<std::string> &files);
// Reads the events waiting, without blocking: 1 when a watched file changed
// and nothing more happened for the quiet time up to now (milliseconds on
// any steady clock), else 0. Each change is reported once.
int viewWatchDue(ViewWatch *watch, double now);
