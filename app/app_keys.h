// The one table of keys and mouse bindings: the help overlay and --help
// both print it, so what they say cannot disagree. The bindings themselves
// are dispatched in the one event handler (app_event.cpp).
#pragma once
#include <cstdio>

struct AppKeyRow {
    const char *keys;   // the key or gesture, as a user names it
    const char *does;   // what it does, one short line
};

extern const AppKeyRow appKeyRows[];
extern const int appKeyRowCount;
// The three modes and what a person does in each, in the same two columns.
extern const AppKeyRow appModeRows[];
extern const int appModeRowCount;

// Prints the table in two columns, the keys padded to the widest.
void appKeysPrint(FILE *out);
