// What the velmora program adds around appMain: its own options (--help,
// --version, the -screenshot picture), the PNG writer behind screenshots and
// the user's data folder of an installed copy.
#pragma once
#include <cstddef>

// ---- [SECTION] PNG pictures (app_png.cpp) ------------------------------------

// Writes RGB pixels (3 bytes each, rows top first, or bottom first when
// bottomUp is 1) as a PNG, through a temporary file renamed over path.
// 1 when written; 0 leaves an existing file as it was.
int appWritePng(const char *path, const unsigned char *rgb, int width, int height, int bottomUp);
// Why a picture could not be written at path (no name, too long, not a
// regular file, folder missing or not writable), or null when it can.
const char *appPngPathProblem(const char *path);

// ---- [SECTION] the user's data folder (app_user_data.cpp) ----------------------

// The installed kit of a program at exePath: PREFIX/share/velmora when the
// program is PREFIX/bin/<name> and that folder holds orvalo/database.tcl;
// "" otherwise (a build or staged copy runs where it is started).
// Writes into out (size bytes); answers out.
const char *appInstalledKit(const char *exePath, char *out, size_t size);
// $XDG_DATA_HOME/velmora when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/velmora; 0 when neither gives a folder.
int appUserDataFolder(char *out, size_t size);
// Copies every file of source that dest lacks (folders made as needed,
// each file written whole through a temporary file), never touching a file
// dest already has. 1 when dest is complete; 0 with one line on standard
// error naming what failed.
int appCompleteUserData(const char *source, const char *dest);
// For an installed program: completes the user's data folder from the
// installed kit and makes it the working folder. 1 when the program may
// run (also when it is not installed); 0 after one line on standard error.
int appEnterUserData(const char *exePath);
