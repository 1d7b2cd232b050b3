// The end-to-end driver; see e2e_driver.h.
#include "tests/e2e/e2e_driver.h"
#include <algorithm>
#include <cmath>
#include "tests/support/temp_dir.h"
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <png.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

// ---- [SECTION] pictures -----------------------------------------------------------

bool e2eReadTga(const std::string &path, Picture *out)
{
    std::string b = testReadFile(path);
    // The fixed TGA header takes 18 bytes: byte 2 is the image type, 2 meaning uncompressed true
    // colour, and byte 16 the bits per pixel. Other kinds, such as run-length coded files, are
    // refused here.
    if (b.size() < 18 || b[2] != 2 || ((uint8_t)b[16] != 24 && (uint8_t)b[16] != 32)) return false;
    // Sizes are 16-bit little-endian, so bytes 00 04 give 1024. The casts matter where char is
    // signed: a byte of 0x80 or more would otherwise turn negative and spoil the sum.
    int w = (uint8_t)b[12] | (uint8_t)b[13] << 8, h = (uint8_t)b[14] | (uint8_t)b[15] << 8;
    size_t bytes = (uint8_t)b[16] / 8;
    bool topFirst = (uint8_t)b[17] & 0x20;
    // Byte 0 is the length of an optional identification field between the header and the pixels.
    size_t start = 18 + (uint8_t)b[0];
    // Checked before out is touched, so a truncated file returns false and leaves the caller's
    // picture as it was.
    if (b.size() < start + (size_t)w * h * bytes) return false;
    out->width = w;
    out->height = h;
    out->rgb.resize((size_t)w * h * 3);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Picture keeps its rows top first. A file stored bottom first is flipped here: with h
            // = 768, output row 0 reads stored row 767.
            const char *s = &b[start + ((size_t)(topFirst ? y : h - 1 - y) * w + x) * bytes];
            uint8_t *d = &out->rgb[((size_t)y * w + x) * 3];
            // TGA stores blue, green, red; a fourth alpha byte is skipped.
            d[0] = (uint8_t)s[2];
            d[1] = (uint8_t)s[1];
            d[2] = (uint8_t)s[0];
        }
    return true;
}

bool e2eReadPng(const std::string &path, Picture *out)
{
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format must be set between begin and finish: it makes libpng convert whatever the file
    // holds to 8-bit RGB, and PNG_IMAGE_SIZE below is computed from it.
    image.format = PNG_FORMAT_RGB;
    out->rgb.assign(PNG_IMAGE_SIZE(image), 0);
    out->width = (int)image.width;
    out->height = (int)image.height;
    // A row stride of 0 means tightly packed rows, as Picture::at expects. When this step fails,
    // out already has its new size, so callers must go by the result.
    return png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr) != 0;
}

bool e2eWritePng(const std::string &path, const Picture &picture)
{
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32)picture.width;
    image.height = (png_uint_32)picture.height;
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(), 0, nullptr) != 0;
}

long e2eDifferingPixels(const Picture &a, const Picture &b, int tolerance)
{
    // -1 keeps a size mismatch apart from a count. Callers that test for exactly 0 or for more
    // than 0 take it neither as unchanged nor as changed.
    if (a.width != b.width || a.height != b.height) return -1;
    long n = 0;
    for (size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        for (int c = 0; c < 3; c++) {
            if (abs((int)a.rgb[i + c] - (int)b.rgb[i + c]) > tolerance) {
                n++;
                // One channel over the tolerance is enough; leaving the loop counts the pixel
                // once, not up to three times.
                break;
            }
        }
    }
    return n;
}

double e2eChangedShare(const Picture &a, const Picture &b, int x0, int y0, int x1, int y1)
{
    if (a.width != b.width || a.height != b.height || a.rgb.empty()) return -1.0;
    long changed = 0, all = 0;
    // The box is half open and clipped at the right and bottom only, so x0 and y0 must not be
    // negative.
    for (int y = y0; y < y1 && y < a.height; y++) {
        for (int x = x0; x < x1 && x < a.width; x++) {
            const uint8_t *p = a.at(x, y), *q = b.at(x, y);
            all++;
            for (int c = 0; c < 3; c++) {
                if (abs((int)p[c] - (int)q[c]) > 3) {
                    changed++;
                    break;
                }
            }
        }
    }
    // A box with no pixels in the picture gives 0.0, while pictures that cannot be compared gave
    // -1.0 above. With 50 of 200 pixels changed the share is 0.25.
    return all ? (double)changed / (double)all : 0.0;
}

std::vector<Blob> e2eFindBlobs(const Picture &p, const std::function<bool(const uint8_t *)> &match,
                               int x0, int y0, int x1, int y1)
{
    std::vector<Blob> blobs;
    if (p.rgb.empty()) return blobs;
    x1 = std::min(x1, p.width);
    y1 = std::min(y1, p.height);
    // One flag per pixel of the whole picture, so that each matching pixel joins a single blob.
    // The fill uses its own stack because recursion over a large area could exhaust the call
    // stack.
    std::vector<uint8_t> seen((size_t)p.width * p.height, 0);
    std::vector<std::pair<int, int>> stack;
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            // The scan runs row by row, so blobs are returned in the order of their first pixel:
            // topmost row, then leftmost in it.
            if (seen[(size_t)y * p.width + x] || !match(p.at(x, y))) continue;
            Blob b{x, y, x, y, 0};
            stack.assign(1, {x, y});
            seen[(size_t)y * p.width + x] = 1;
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                b.count++;
                b.x0 = std::min(b.x0, cx);
                b.x1 = std::max(b.x1, cx);
                b.y0 = std::min(b.y0, cy);
                b.y1 = std::max(b.y1, cy);
                const int nx[4] = {cx + 1, cx - 1, cx, cx}, ny[4] = {cy, cy, cy + 1, cy - 1};
                for (int k = 0; k < 4; k++) {
                    // Neighbours outside the box are not followed: a shape whose parts join only
                    // outside it comes back as separate blobs.
                    if (nx[k] < x0 || nx[k] >= x1 || ny[k] < y0 || ny[k] >= y1) continue;
                    size_t i = (size_t)ny[k] * p.width + nx[k];
                    if (seen[i] || !match(p.at(nx[k], ny[k]))) continue;
                    // Marked when pushed, not when popped; otherwise several neighbours could push
                    // the same pixel and count would be too high.
                    seen[i] = 1;
                    stack.push_back({nx[k], ny[k]});
                }
            }
            blobs.push_back(b);
        }
    }
    return blobs;
}

// ---- [SECTION] commands and waits ---------------------------------------------------

int e2eRun(const std::string &command, std::string *output, int seconds)
{
    // The text goes through a shell, so callers do any quoting. The time limit covers one simple
    // command: in a list such as "a; b" it would bound a alone.
    std::string line = "timeout " + std::to_string(seconds) + " " + command + " 2>/dev/null";
    FILE *f = popen(line.c_str(), "r");
    if (!f) return -1;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    int status = pclose(f);
    if (output) *output = text;
    // -1 stands for a shell that did not exit normally, as it does for a failed popen, so a test
    // for 0 covers every kind of failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool e2eWaitFor(const std::function<bool()> &done, int ms, int pollMs)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (true) {
        // done() is asked before the deadline is looked at, so it runs at least once even with ms
        // = 0; running() relies on this through waitExit(0). A slow done() can make the wait
        // longer than ms.
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
}

// ---- [SECTION] display and kit ----------------------------------------------------------

bool E2eDisplay::start()
{
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid = fork();
    if (pid == 0) {
        // Xvfb is told below to write its display number to descriptor 3. It picks a free number
        // itself, so tests running side by side do not compete for one.
        dup2(fds[1], 3);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        // Without -noreset the server would reset whenever its last client disconnects, which can
        // happen between two xdotool calls.
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-noreset", (char *)nullptr);
        // _exit, unlike exit, does not run the test process's exit handlers or flush its copied
        // output buffers a second time.
        _exit(127);
    }
    // The parent must drop its copy of the write end, or read would not report the end of the pipe
    // if Xvfb died, and the loop would use up its 15 seconds.
    close(fds[1]);
    // Xvfb writes its display number once it accepts clients (bounded by a poll).
    std::string number;
    char c;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // Non-blocking, so that the loop gets back to its deadline while nothing has been written yet.
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    while (std::chrono::steady_clock::now() < end) {
        ssize_t n = read(fds[0], &c, 1);
        // The number ends with a newline: reading "9", "9", newline gives the name ":99".
        if (n == 1 && c == '\n') break;
        if (n == 1) number += c;
        else if (n == 0) break;
        else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    close(fds[0]);
    if (number.empty()) return false;
    name = ":" + number;
    // Set in the test process itself, so that the programs and xdotool calls started later inherit
    // it. It has to come before the first xdotool call below.
    setenv("DISPLAY", name.c_str(), 1);
    // The pointer starts in the middle of the screen, where the window
    // will be: parked in the corner, the program sees no motion of its own.
    return e2eRun("xdotool mousemove 1279 1023") == 0;
}

void E2eDisplay::stop()
{
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        // Makes a second stop() do nothing; the destructor calls it again after an explicit stop.
        pid = -1;
    }
}

bool E2eKit::make()
{
    dir = testTempDir();
    if (dir.empty()) return false;
    std::error_code e;
    for (const char *sub : {"ui", "audio", "orvalo"})
        fs::copy(std::string(E2E_STAGE_DIR) + "/" + sub, dir + "/" + sub, fs::copy_options::recursive, e);
    if (e) return false;
    fs::remove(dir + "/orvalo/saved_state.dat", e);
    return fs::exists(dir + "/orvalo/database.tcl");
}

E2eKit::~E2eKit()
{
    if (dir.empty()) return;
    // With an error_code, remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code e;
    fs::remove_all(dir, e);
}

std::string e2eFinishedProgress(int difficulty)
{
    // Byte 0 is the version, byte 1 the checksum filled in below, byte 2 the difficulty; 24 flags
    // of 1 follow, 27 bytes in all.
    std::string bytes = {1, 0, (char)difficulty};
    bytes += std::string(24, '\x01');
    unsigned sum = 0;
    // The sum starts at byte 2, leaving out the version and the checksum itself. Difficulty 2
    // gives 2 + 24 = 26, stored as 0x1a. e2eReadProgress must add up the same range.
    for (size_t i = 2; i < bytes.size(); i++) sum += (uint8_t)bytes[i];
    bytes[1] = (char)(sum & 0xff);
    return bytes;
}

Progress e2eReadProgress(const std::string &path)
{
    Progress p;
    p.exists = fs::exists(path);
    if (!p.exists) return p;
    p.bytes = testReadFile(path);
    p.size = (int)p.bytes.size();
    // Too short or of another version: exists, size and bytes are filled in, while valid stays
    // false and difficulty stays -1.
    if (p.size < 3 || p.bytes[0] != 1) return p;
    unsigned sum = 0;
    for (int i = 2; i < p.size; i++) sum += (uint8_t)p.bytes[i];
    p.valid = (uint8_t)p.bytes[1] == (sum & 0xff);
    p.difficulty = (uint8_t)p.bytes[2];
    // Flags are counted even when the checksum is wrong, so placed means something only together
    // with valid.
    for (int i = 3; i < p.size; i++) p.placed += p.bytes[i] == 1;
    return p;
}

// ---- [SECTION] the program ----------------------------------------------------------------

bool Velmora::start(const std::string &folder, const std::vector<std::string> &args)
{
    dir = folder;
    // Clears the clock file of an earlier start of this object, whose name may differ from the new
    // one.
    if (!clockFile.empty()) unlink(clockFile.c_str());
    clockFile = testClockMs > 0 ? folder + ".clock" : "";
    // A file left under the new name would make programTime report an old run's time before the
    // first frame.
    if (!clockFile.empty()) unlink(clockFile.c_str());
    pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        // Relative names, so these must be opened after the chdir. They are truncated, so out()
        // and err() show this run alone.
        int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        // The environment is changed after the fork, so the settings reach the program and leave
        // the test process as it was.
        setenv("SDL_AUDIODRIVER", audioDriver.c_str(), 1);
        if (testClockMs > 0) {
            setenv("VELMORA_TEST_CLOCK", std::to_string(testClockMs).c_str(), 1);
            setenv("VELMORA_TEST_CLOCK_FILE", clockFile.c_str(), 1);
        } else {
            // Otherwise the program would inherit a test clock set in the environment the tests
            // were run from.
            unsetenv("VELMORA_TEST_CLOCK");
            unsetenv("VELMORA_TEST_CLOCK_FILE");
        }
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(VELMORA_BIN));
        for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(VELMORA_BIN, argv.data());
        _exit(127);
    }
    // True says only that the fork worked. A program that could not be executed shows up later as
    // exit code 127 from waitExit, a missing folder as 126.
    return pid > 0;
}

bool Velmora::waitWindow(int ms)
{
    return e2eWaitFor([&] {
        std::string id;
        if (e2eRun("xdotool search --pid " + std::to_string(pid), &id, 5) != 0) return false;
        // xdotool prints one id per line, and the first is taken: "4194307" followed by "4194310"
        // gives window "4194307".
        window = id.substr(0, id.find('\n'));
        return !window.empty();
    }, ms, 100) &&
           // Without a window manager the window opens at (-1, -1), one
           // pixel row and column off the screen; a capture needs all of it.
           (e2eRun("xdotool windowmove " + window + " 0 0"), true);
}

bool Velmora::waitExit(int ms)
{
    // Nothing left to wait for: the process was reaped before, and exitCode keeps what was stored
    // then, or none was started.
    if (pid <= 0) return true;
    return e2eWaitFor([&] {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != pid) return false;
        // A process ended by a signal is reported as a shell would: SIGKILL (9) gives 137.
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // Once reaped, the number may be given to another process; clearing it keeps kill() and
        // the destructor from signalling that one.
        pid = -1;
        return true;
    }, ms, 20);
}

void Velmora::kill(int signal)
{
    // The guard matters: with pid at -1, the system call would signal every process the user may
    // signal.
    if (pid > 0) ::kill(pid, signal);
}

// Asking has a side effect: a process that has ended is reaped here and its exitCode set.
bool Velmora::running() { return pid > 0 && !waitExit(0); }

std::string Velmora::out() const { return testReadFile(dir + "/out.txt"); }
std::string Velmora::err() const { return testReadFile(dir + "/err.txt"); }

static std::string at(const std::string &window, int x, int y)
{
    // A fragment for an xdotool command line, not a whole command, so callers can chain it with
    // pauses and button actions in one call.
    return "mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y);
}

void Velmora::click(int x, int y)
{
    e2eRun("xdotool " + at(window, x, y) + " sleep 0.05 click 1");
}

bool Velmora::clickUntil(int x, int y, const std::function<bool(const Picture &)> &done, int ms)
{
    // Taken before the click: a later capture identical to it is the evidence that the click was
    // lost.
    Picture before = capture();
    // When the click was sent, on the program's clock under the test clock.
    auto sentAt = [&] {
        return testClockMs > 0 ? programTime()
                               : std::chrono::duration<double, std::milli>(
                                     std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    double sent = sentAt();
    int clicks = 1;
    click(x, y);
    return waitProgram([&] {
        Picture now = capture();
        if (done(now)) return true;
        bool quiet = sentAt() - sent > 3000.0;
        // Tolerance 0 and a non-empty capture are required, so a click that had any visible effect
        // is not repeated. Each resend restarts the 3 s, so the earliest come about 3 and 6 s
        // after the first click.
        if (quiet && clicks < 3 && !now.rgb.empty() && e2eDifferingPixels(now, before, 0) == 0) {
            sent = sentAt();
            clicks++;
            click(x, y);
        }
        return false;
    }, ms, 50);
}

bool Velmora::clickChanges(int x, int y, int ms)
{
    Picture before = capture();
    return clickUntil(x, y, [&](const Picture &now) {
        return !now.rgb.empty() && e2eDifferingPixels(now, before, 3) > 0;
    }, ms);
}

void Velmora::key(const std::string &name)
{
    e2eRun("xdotool key --window " + window + " " + name);
}

bool Velmora::resize(int width, int height, int ms)
{
    std::string line = "Width: " + std::to_string(width) + ", Height: " + std::to_string(height) + "\n";
    // Taken before the resize is sent, so that an equal line printed for an earlier resize does
    // not end the wait.
    size_t seen = out().size();
    e2eRun("xdotool windowsize " + window + " " + std::to_string(width) + " " + std::to_string(height));
    return e2eWaitFor([&] {
        std::string o = out();
        return o.size() > seen && o.find(line, seen) != std::string::npos;
    }, ms, 50);
}

Picture e2eResample(const Picture &source, int edge)
{
    Picture out;
    out.width = out.height = edge;
    out.rgb.assign((size_t)edge * edge * 3, 0);
    if (source.width < 1 || source.height < 1 || edge < 1) return out;
    for (int y = 0; y < edge; y++)
        for (int x = 0; x < edge; x++) {
            // Texture coordinates of the pixel centre, then the four texels around it.
            double u = (x + 0.5) / edge * source.width - 0.5, v = (y + 0.5) / edge * source.height - 0.5;
            // floor rather than a cast, because u can be negative. Enlarging 2 pixels to 4, x = 0
            // gives u = -0.25, hence u0 = -1 and fu = 0.75; a cast would give u0 = 0 and a
            // negative weight.
            int u0 = (int)std::floor(u), v0 = (int)std::floor(v);
            double fu = u - u0, fv = v - v0;
            auto texel = [&](int tx, int ty, int c) {
                // Texels beyond the border repeat the border pixel, so the edges do not fade to
                // black.
                tx = tx < 0 ? 0 : tx >= source.width ? source.width - 1 : tx;
                ty = ty < 0 ? 0 : ty >= source.height ? source.height - 1 : ty;
                return (double)source.at(tx, ty)[c];
            };
            for (int c = 0; c < 3; c++) {
                double top = texel(u0, v0, c) * (1 - fu) + texel(u0 + 1, v0, c) * fu;
                double bottom = texel(u0, v0 + 1, c) * (1 - fu) + texel(u0 + 1, v0 + 1, c) * fu;
                out.rgb[((size_t)y * edge + x) * 3 + c] = (uint8_t)std::lround(top * (1 - fv) + bottom * fv);
            }
        }
    return out;
}

// Mean difference per channel of the picture placed at (x, y), sampling
// every step-th pixel of it.
static double differenceAt(const Picture &shot, const Picture &p, int x, int y, int step)
{
    // There is no bounds check: the picture must lie wholly inside the capture at (x, y).
    // e2eFindPicture sees to that by clipping its ranges.
    long sum = 0, n = 0;
    for (int py = 0; py < p.height; py += step)
        for (int px = 0; px < p.width; px += step) {
            const uint8_t *a = shot.at(x + px, y + py), *b = p.at(px, py);
            for (int c = 0; c < 3; c++) sum += std::abs((int)a[c] - (int)b[c]);
            n += 3;
        }
    return n ? (double)sum / n : 1e9;
}

Found e2eFindPicture(const Picture &shot, const Picture &picture, int edge, int x0, int y0, int x1, int y1)
{
    Picture p = e2eResample(picture, edge);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    // The last top left corner at which the picture still fits, itself included: width 1024 and
    // edge 128 give 896. A capture smaller than the edge leaves no place, and the default Found
    // with difference 1e9 is returned.
    x1 = std::min(x1, shot.width - edge);
    y1 = std::min(y1, shot.height - edge);
    // Every place, on a sparse raster of the picture's pixels (about 20 x 20);
    // the best few are looked at again pixel by pixel around them.
    int sparse = std::max(1, edge / 20);
    std::vector<Found> coarse;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) coarse.push_back(Found{x, y, edge, differenceAt(shot, p, x, y, sparse)});
    Found best;
    if (coarse.empty()) return best;
    size_t keep = std::min<size_t>(8, coarse.size());
    // Only the leading entries need to be in order, which is cheaper than sorting every place.
    std::partial_sort(coarse.begin(), coarse.begin() + (long)keep, coarse.end(),
                      [](const Found &a, const Found &b) { return a.difference < b.difference; });
    for (size_t i = 0; i < keep; i++)
        for (int y = std::max(y0, coarse[i].y - 2); y <= std::min(y1, coarse[i].y + 2); y++)
            for (int x = std::max(x0, coarse[i].x - 2); x <= std::min(x1, coarse[i].x + 2); x++) {
                // The sparse ranking can favour a near miss, so the final choice rests on the full
                // difference at each place within 2 pixels of the candidates.
                double d = differenceAt(shot, p, x, y, 1);
                if (d < best.difference) best = Found{x, y, edge, d};
            }
    return best;
}

Found e2eFindModeButton(const Picture &shot, const Picture &modeButton)
{
    Found best;
    for (int edge = 40; edge <= 128; edge++) {
        // The button's lower edge may lie up to 20 pixels above the window's, and its left edge up
        // to 20 from the side. Height 768 and edge 64 give y from 684 to 704.
        Found f = e2eFindPicture(shot, modeButton, edge, 0, shot.height - edge - 20, 20, shot.height - edge);
        if (f.difference < best.difference) best = f;
    }
    return best;
}

Found e2eFindFirstSlot(const Picture &shot, const Found &modeButton, const Picture &picture)
{
    Found best;
    int left = modeButton.x + modeButton.edge, bottom = modeButton.y + modeButton.edge;
    for (int edge = 40; edge <= modeButton.edge; edge++) {
        // A mode button at (0, 640) with edge 128 gives left 128 and bottom 768; edge 100 is then
        // tried at x 128 to 152 and y from 665, with the upper end clipped to 668.
        Found f = e2eFindPicture(shot, picture, edge, left, bottom - edge - 3, left + 24, bottom - edge + 3);
        if (f.difference < best.difference) best = f;
    }
    return best;
}

std::vector<Found> e2eFindBarButtons(const Picture &shot, const std::vector<Picture> &pictures, int edge)
{
    // One entry per picture, in the same order, however poor the match; callers have to check
    // difference.
    std::vector<Found> found;
    for (const Picture &p : pictures)
        found.push_back(e2eFindPicture(shot, p, edge, 0, shot.height - 4 * edge, shot.width, shot.height - edge));
    return found;
}

void Velmora::press(int x, int y)
{
    // The button stays down after this command ends. Moves continue from the point stored below,
    // until release().
    e2eRun("xdotool " + at(window, x, y) + " sleep 0.05 mousedown 1 sleep 0.05");
    lastX = x;
    lastY = y;
}

void Velmora::moveBy(int dx, int dy)
{
    lastX += dx;
    lastY += dy;
    e2eRun("xdotool " + at(window, lastX, lastY) + " sleep 0.04");
}

void Velmora::release() { e2eRun("xdotool mouseup 1"); }

void Velmora::dragSettled(int x, int y, int dx, int dy)
{
    // The event handler limits one event's turn by the time since the event
    // before: wait after the press; then 150 frames for the spin to stop.
    press(x, y);
    // Under the test clock these waits count the program's own time, so a slow machine still gets
    // the same number of frames between press, move and release.
    runProgramMs(300);
    moveBy(dx, dy);
    runProgramMs(150.0 * testClockMs);
    release();
    runProgramMs(100);
}

void Velmora::drag(int x, int y, int dx, int dy, int steps)
{
    // The whole drag is one xdotool command, so starting a process does not stretch the pauses
    // between steps. With x = 100, dx = 10 and steps = 3 the pointer visits 110, 120 and 130.
    std::string command = "xdotool " + at(window, x, y) + " sleep 0.05 mousedown 1 sleep 0.05";
    for (int i = 1; i <= steps; i++) command += " " + at(window, x + dx * i, y + dy * i) + " sleep 0.04";
    command += " mouseup 1";
    e2eRun(command, nullptr, 30);
}

// 1 when the two pictures have the same bytes in their rows above bottom.
static bool sameAbove(const Picture &a, const Picture &b, int bottom)
{
    if (a.rgb.empty() || a.width != b.width || a.height != b.height) return false;
    // Rows are stored top first, so the leading bytes are exactly the rows above bottom; a bottom
    // beyond the picture means all of it.
    size_t n = (size_t)std::min(bottom, a.height) * a.width * 3;
    return memcmp(a.rgb.data(), b.rgb.data(), n) == 0;
}

double Velmora::programTime() const
{
    if (clockFile.empty()) return -1.0;
    FILE *in = fopen(clockFile.c_str(), "r");
    if (!in) return -1.0;
    double t = -1.0;
    // A file without a readable number counts as no time yet; the polling callers read it again.
    if (fscanf(in, "%lf", &t) != 1) t = -1.0;
    fclose(in);
    return t;
}

bool Velmora::waitProgramTime(double ms, int wallMs)
{
    return e2eWaitFor([&] { return programTime() >= ms; }, wallMs, 5);
}

bool Velmora::runProgramMs(double ms, int wallMs)
{
    if (testClockMs <= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds((int)ms));
        return true;
    }
    double now = programTime();
    // Before the first frame the time is -1; counting from 0 makes the program run the full ms.
    if (now < 0) now = 0;
    return waitProgramTime(now + ms, wallMs);
}

bool Velmora::waitProgram(const std::function<bool()> &done, int ms, int pollMs)
{
    if (testClockMs <= 0) return e2eWaitFor(done, ms, pollMs);
    double start = programTime();
    // The wall limit ends the wait even if the program's clock stands still: ms = 8000 allows 160
    // s, ms = 1000 the minimum of 60 s.
    auto wallEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(20 * ms, 60000));
    while (true) {
        if (done()) return true;
        double now = programTime();
        if ((start >= 0 && now >= start + ms) || std::chrono::steady_clock::now() > wallEnd) return false;
        // If the program had drawn no frame at the start, ms counts from the first time read, so
        // loading does not use it up.
        if (start < 0) start = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
}

Picture Velmora::captureStable(int ms, bool wholeWindow)
{
    const int bottom = wholeWindow ? 1 << 20 : 625;
    Picture last = capture(), now;
    int alike = 0;
    // Apart by several frames even on a slow machine: 150 ms of the
    // program's own time under the test clock.
    waitProgram([&] {
        if (testClockMs > 0) runProgramMs(150);
        else std::this_thread::sleep_for(std::chrono::milliseconds(150));
        now = capture();
        // Three equal comparisons in a row mean four equal captures. A difference or a failed
        // capture starts the count again.
        alike = sameAbove(now, last, bottom) ? alike + 1 : 0;
        last = now;
        return alike >= 3;
    }, ms, 1);
    // Also reached when the time ran out, so the result alone does not tell whether the window
    // settled.
    return last;
}

Velmora::~Velmora()
{
    e2eCloseCapture(display);
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    // The clock file lies beside the run folder, so removing the kit would leave it behind.
    if (!clockFile.empty()) unlink(clockFile.c_str());
}

// ---- [SECTION] golden pictures --------------------------------------------------------------

#include "tests/e2e/e2e_common.h"

::testing::AssertionResult e2eMatchesGolden(const Picture &p, const std::string &name)
{
    std::string path = std::string(E2E_GOLDEN_DIR) + "/" + name + ".png";
    const char *update = getenv("VELMORA_UPDATE_GOLDEN");
    if (update && !strcmp(update, "1")) {
        fs::create_directories(E2E_GOLDEN_DIR);
        if (!e2eWritePng(path, p)) return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess() << "rewrote " << path;
    }
    Picture want;
    if (!e2eReadPng(path, &want)) return ::testing::AssertionFailure() << "no golden picture " << path;
    long differing = e2eDifferingPixels(p, want, 3);
    // 0.5% of the pixels: 1024 x 768 / 200 gives 3932.
    long cap = (long)want.width * want.height / 200;
    // Must come before the cap test, which -1 would pass as a match.
    if (differing < 0) return ::testing::AssertionFailure() << name << ": sizes differ";
    if (differing > cap) {
        std::string keep = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/" + name + ".actual.png";
        e2eWritePng(keep, p);
        return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ (cap " << cap
                                             << "); the picture is in " << keep;
    }
    return ::testing::AssertionSuccess();
}
