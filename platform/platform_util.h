// Clock, the shared pseudo-random source and text helpers, used by every
// layer from the file layer up. Nothing here needs a window.
#pragma once
#include <string>

// The program's clock in milliseconds: the one time every animation of the
// program reads (widget motion, actions, the event handler's step). On the
// wall clock it is monotonic, from process start plus 1000. With the
// environment variable VELMORA_TEST_CLOCK=N (N whole milliseconds, 1 to
// 1000, read at the first call) it is a test clock: it starts at 1000 and
// moves on by exactly N at each platformFrameDone, whatever the wall time,
// so a run shows the same frames on a fast machine and a busy one.
float platformTime();
// Ends one frame on the program's clock: the test clock moves on by its
// step; on the wall clock nothing happens. With VELMORA_TEST_CLOCK_FILE=PATH
// as well, the test clock's new time (whole milliseconds, decimal) is then
// written over PATH, so a driver outside can tell how far the program is.
void platformFrameDone();
// The test clock's step in milliseconds, 0 when the program's clock is the
// wall clock. While it is set, frames are drawn as fast as possible: a frame
// never pauses for the wall clock.
int platformTestClockStep();
// Sets the test clock's step (0: the wall clock) and restarts it at 1000,
// in place of the environment variable.
void platformSetTestClock(int stepMs);
// A float from low to high, ends included; 0 with a message when low > high.
float platformRandom(float low, float high);
// Next raw value 0..32767 of the shared generator (starts at state 1).
int platformRandomNext();
// New copy the caller frees, or null for null.
char *platformDupString(const char *text);
// Copies source and its terminator into dest (empty for a null source).
void platformCopyString(const char *source, char *dest);
// Bounded copy: at most size - 1 bytes and a terminator; cuts what is longer
// (a null source copies as empty). 1 when the whole text fit, 0 when it was
// cut or size is below 1.
int platformCopyStringN(const char *source, char *dest, int size);
// ASCII A-Z to lower case in place; answers the text, null for null.
char *platformLowerString(char *text);
// The text as it may be shown on a terminal: control characters (bytes
// below 0x20, 0x7f, and the UTF-8 forms of U+0080..U+009F) and bytes that are
// not valid UTF-8 each become '?', so a name from a kit can neither move the
// cursor nor retitle or clear the terminal. Null gives "".
std::string platformPrintable(const char *text);
