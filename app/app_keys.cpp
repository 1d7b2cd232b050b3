// The table of keys and mouse bindings and its two-column print.
#include "app/app_keys.h"
#include <cstring>

// Holds two tables of help text and prints the first in aligned columns. The rows are plain
// strings, so editing one changes what is said and not what a key does. appKeysPrint needs two
// passes, because the width of the key column is known only after every row is measured.
const AppKeyRow appKeyRows[] = {
    {"Left drag", "turns the view; on an arrow handle, moves the part along its axis"},
    {"Middle drag", "pans the view: the scene follows the pointer"},
    {"Right drag", "zooms the view"},
    {"Arrow keys", "turn the view by 5 degrees (Shift: 15) while no part is placed"},
    {"Page Up, Page Down", "zoom in, zoom out"},
    {"Home", "back to the fitted view"},
    {"X, Y, Z", "while placing: choose the axis the arrow keys move"},
    {"Tab", "while placing: choose the next axis not yet in place"},
    {"Left, Down", "while placing: move the part one step back along the axis"},
    {"Right, Up", "while placing: move the part one step on along the axis"},
    {"Shift + arrow", "while placing: ten steps at once"},
    {"F", "while placing: focus (parts in place drawn see-through)"},
    {"Ctrl+Z", "takes back the last placement"},
    {"Ctrl+Y, Ctrl+Shift+Z", "places it again"},
    {"F1, H", "help on or off"},
    {"C", "captions of the sounds on or off"},
    {"Space", "full screen on or off"},
    {"Escape", "ends the program"},
};

// Counted here because the header declares the array without a bound, so sizeof cannot work
// elsewhere; it follows added or removed rows.
const int appKeyRowCount = (int)(sizeof appKeyRows / sizeof appKeyRows[0]);

const AppKeyRow appModeRows[] = {
    {"Build mode", "pick a part, drag its arrows until it snaps home"},
    {"Paint mode", "pick a part, then a picture from the bucket"},
    {"Play mode", "run the kit's actions; a second click runs one back"},
};

const int appModeRowCount = (int)(sizeof appModeRows / sizeof appModeRows[0]);

void appKeysPrint(FILE *out)
{
    if (!out) return;
    int width = 0;
    for (int i = 0; i < appKeyRowCount; i++) {
        int n = (int)strlen(appKeyRows[i].keys);
        if (n > width) width = n;
    }
    // The star takes width as the padding: the longest key text has 20 characters, so each
    // description starts after 2 + 20 + 2 = 24 columns.
    for (int i = 0; i < appKeyRowCount; i++)
        fprintf(out, "  %-*s  %s\n", width, appKeyRows[i].keys, appKeyRows[i].does);
}
