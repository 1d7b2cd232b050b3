// The end-to-end driver: a private Xvfb per test, a staged copy of the kit,
// the real velmora started in it, and xdotool input through the X server,
// as a person's mouse and keys would arrive. Every wait is bounded.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// ---- pictures -----------------------------------------------------------------

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // rows top first
    const uint8_t *at(int x, int y) const { return &rgb[((size_t)y * width + x) * 3]; }
};

// Reads an uncompressed true-colour TGA (24 or 32 bits) as RGB; false when it cannot.
bool e2eReadTga(const std::string &path, Picture *out);
// Reads a PNG as 8-bit RGB; false when it cannot.
bool e2eReadPng(const std::string &path, Picture *out);
bool e2eWritePng(const std::string &path, const Picture &picture);
// Pixels whose channels differ by more than tolerance somewhere.
long e2eDifferingPixels(const Picture &a, const Picture &b, int tolerance);
// The share (0..1) of differing pixels inside the box.
double e2eChangedShare(const Picture &a, const Picture &b, int x0, int y0, int x1, int y1);

// A blob of pixels of one colour class: its box, centre and size.
struct Blob {
    int x0, y0, x1, y1;
    long count;
    int cx() const { return (x0 + x1) / 2; }
    int cy() const { return (y0 + y1) / 2; }
};
// Connected blobs (4-neighbour) of pixels that match, within the box.
std::vector<Blob> e2eFindBlobs(const Picture &p, const std::function<bool(const uint8_t *)> &match,
                               int x0, int y0, int x1, int y1);

// ---- the X server and the kit -------------------------------------------------------

// One Xvfb for this test, its display exported to the processes started:
// a clean input state (no button or key held, no other window) with the
// pointer parked in the screen's corner, outside the program's window.
struct E2eDisplay {
    pid_t pid = -1;
    std::string name;
    bool start();
    void stop();
    ~E2eDisplay() { stop(); }
};

// A fresh copy of the staged run folder (ui/, audio/, orvalo/) without
// saved progress; removed at the end. VELMORA_E2E_KEEP=FOLDER keeps
// the tests' own pictures there for a look.
struct E2eKit {
    std::string dir;
    bool make();
    std::string kitFile(const std::string &name) const { return dir + "/orvalo/" + name; }
    ~E2eKit();
};

// The saved progress: valid (version 1, checksum right) with its
// difficulty and number of placed flags; valid is false otherwise.
struct Progress {
    bool exists = false, valid = false;
    int difficulty = -1, placed = 0, size = 0;
    std::string bytes;
};
Progress e2eReadProgress(const std::string &path);
// saved_state.dat of the Orvalo kit with all 24 parts in place at the
// difficulty, its checksum right.
std::string e2eFinishedProgress(int difficulty);

// ---- the program --------------------------------------------------------------------

struct Velmora {
    pid_t pid = -1;
    std::string dir, window;
    int exitCode = -1;
    int lastX = 0, lastY = 0; // pointer while a button is held
    void *display = nullptr;  // the X connection captures read through, opened at the first capture
    // VELMORA_TEST_CLOCK for the program started next: each frame moves its
    // clock on by exactly this many ms and frames never pause, so whatever
    // moves on screen shows the same frames on a busy machine; 0 runs it on
    // the wall clock. With the test clock the program also tells its time
    // through clockFile (beside the run folder), read by programTime.
    int testClockMs = 10;
    // SDL's audio driver for the program: "dummy" plays into nothing; a
    // name SDL does not know leaves the program without a sound device.
    std::string audioDriver = "dummy";
    std::string clockFile;
    Velmora() = default;
    Velmora(const Velmora &) = delete;
    Velmora &operator=(const Velmora &) = delete;
    // Starts velmora in dir with the arguments; output to dir/out.txt, err.txt.
    bool start(const std::string &folder, const std::vector<std::string> &args);
    // Waits (at most ms) for the window; false when it never showed.
    bool waitWindow(int ms = 15000);
    // Waits (at most ms) for the process to end: true with exitCode set.
    bool waitExit(int ms = 15000);
    void kill(int signal);
    bool running();
    std::string out() const;
    std::string err() const;
    // The program's clock (ms) after its last frame, read from clockFile;
    // -1 on the wall clock or before the first frame.
    double programTime() const;
    // Waits (at most wallMs of wall time) until the program's clock has
    // reached ms; true when it has.
    bool waitProgramTime(double ms, int wallMs = 30000);
    // Waits until the program's clock has moved on by ms from now (on the
    // wall clock: sleeps ms); false when it did not within wallMs.
    bool runProgramMs(double ms, int wallMs = 30000);
    // Polls (every pollMs of wall time) until done() holds or ms have passed:
    // ms of the program's own time under the test clock (at most 20 times
    // as long, and at least a minute, of wall time), else of wall time.
    bool waitProgram(const std::function<bool()> &done, int ms, int pollMs = 50);
    // Input in window coordinates.
    void click(int x, int y);
    // Clicks and waits (at most ms, on the program's clock under the test
    // clock) until done() holds for a capture. A click after which the
    // window stays exactly as it was for 3 s was lost
    // (sent while the program was loading, say) and is sent again, at most
    // twice more. False when done() never held.
    bool clickUntil(int x, int y, const std::function<bool(const Picture &)> &done, int ms = 10000);
    // Clicks until the window changes anywhere (the same retries).
    bool clickChanges(int x, int y, int ms = 10000);
    void key(const std::string &name);
    // Gives the window that size and waits (at most ms) until the program
    // has printed it; false when it never did.
    bool resize(int width, int height, int ms = 10000);
    // Presses at (x, y), moves in steps of (dx, dy) with a pause after each, releases.
    void drag(int x, int y, int dx, int dy, int steps);
    // On the test clock: presses at (x, y), moves once by (dx, dy) and
    // releases, letting the spin a drag leaves die out before the release,
    // so the view turns by the same angle however fast frames are drawn
    // (a turning drag of d pixels turns about 5.5 d degrees).
    void dragSettled(int x, int y, int dx, int dy);
    void press(int x, int y);
    void moveBy(int dx, int dy);
    void release();
    // A capture of the window; an empty picture when it failed.
    Picture capture();
    // Captures until four in a row, 150 ms apart (on the program's clock
    // under the test clock, so a slow machine's frames count), are alike above the bar
    // (the group's models loaded, so its bar is built and takes clicks,
    // while its icons may still fly in), or in the whole window; at most
    // ms. The last capture. Four, not two: the frame that builds a bar
    // after a load can take a few hundred ms, and two alike captures
    // around it would show the scene without its bar.
    Picture captureStable(int ms = 8000, bool wholeWindow = false);
    ~Velmora();
};

// A capture of the window (its id in decimal, as xdotool prints it) read
// from the server, on the connection *display (opened at the first call);
// an empty picture when there is no such window or it is not shown.
Picture e2eCaptureWindow(void **display, const std::string &window);
// Closes a capture connection (null: nothing).
void e2eCloseCapture(void *display);
// Runs a shell command with a time limit; its exit code (124 on time-out).
int e2eRun(const std::string &command, std::string *output = nullptr, int seconds = 10);
// Polls until done() or ms pass; true when done.
bool e2eWaitFor(const std::function<bool()> &done, int ms, int pollMs = 50);

// ---- pictures of the program's own buttons ------------------------------------------

// Where a button picture is drawn at some edge: its box and how far the
// pixels are from the picture, as the mean difference per channel (0..255).
struct Found {
    int x = -1, y = -1, edge = 0;
    double difference = 1e9;
    int cx() const { return x + edge / 2; }
    int cy() const { return y + edge / 2; }
};
// Resamples a picture to edge x edge pixels as the overlay draws it
// (linear filtering at the pixel centres, no mipmaps).
Picture e2eResample(const Picture &source, int edge);
// The best place of the picture, drawn edge pixels wide, whose top left lies
// within x0..x1, y0..y1 of the capture: every place compared on a sparse
// raster of the picture's pixels, then the best few places' neighbourhoods
// on every pixel.
Found e2eFindPicture(const Picture &shot, const Picture &picture, int edge, int x0, int y0, int x1,
                     int y1);

// The bar's button edge and the current mode's button: where that button's
// picture matches best in the window's bottom left corner (edges 40 to 128).
Found e2eFindModeButton(const Picture &shot, const Picture &modeButton);
// The bar's first slot right of the mode button: where the picture drawn
// there (the root's icon) matches best at some edge (40 up to the mode
// button's), standing on the mode button's bottom line. Its edge is the
// edge of the bar's other buttons.
Found e2eFindFirstSlot(const Picture &shot, const Found &modeButton, const Picture &picture);
// Each picture where it matches best in the bar's rows (the bottom four
// rows of edge-sized buttons).
std::vector<Found> e2eFindBarButtons(const Picture &shot, const std::vector<Picture> &pictures, int edge);
// Mean difference per channel below which a button's picture counts as found.
const double kE2eFound = 12.0;

// ---- layout of the main screen at 1024 x 768 -------------------------------------------

// Centre of slot i of the bottom bar (slot 0 right of the mode button).
inline int e2eSlotX(int i) { return 148 + 64 + 138 * i; }
inline int e2eBarY() { return 630 + 64; }
