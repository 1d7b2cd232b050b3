// velmora-view --watch, run for real under its own Xvfb: a fixture model
// rewritten in place in a burst of writes, broken, renamed over, deleted and
// restored, and its child file and picture rewritten. Each save gives one
// reload line (or one failure line), the view keeps its turn and zoom, and a
// failed save keeps the last good model with a line on screen saying why.
#include "tests/e2e/e2e_driver.h"
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const int W = 320, H = 240;

// A box with a coloured top, a child plate and a picture on the plate.
std::string boxModel(const char *colour)
{
    return std::string("version 2\npoints\n"
                       "1 -40 -40 0\n2 40 -40 0\n3 -40 40 0\n4 40 40 0\n"
                       "5 -40 -40 60\n6 40 -40 60\n7 -40 40 60\n8 40 40 60\n"
                       "layer box ") + colour + " doublesided\ntriangles\n"
                       "1 5 6 7 8\n1 1 2 5 6\n1 4 3 8 7\n1 3 1 7 5\n1 2 4 6 8\n"
                       "child plate 0 0 60 1 1 1 0 0 0\n";
}

const char kPlate[] = "version 2\npoints\n1 -30 -30 0.5\n2 30 -30 0.5\n3 -30 30 0.5\n4 30 30 0.5\n"
                      "layer plate 1 1 1 doublesided\ntriangles\n1 1 2 3 4\n"
                      "image 1 spot.tga smooth x y\n";

// A 2 x 2 TGA of one colour.
std::string tga(unsigned char r, unsigned char g, unsigned char b)
{
    std::string t("\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x02\x00\x18\x00", 18);
    for (int i = 0; i < 4; i++) t += std::string{(char)b, (char)g, (char)r};
    return t;
}

// Writes the file in place in several writes, each flushed: one save as an
// editor makes it.
bool writeInBurst(const std::string &path, const std::string &text)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    for (size_t at = 0; at < text.size(); at += 40) {
        size_t n = std::min<size_t>(40, text.size() - at);
        ok &= write(fd, text.data() + at, n) == (ssize_t)n;
        fsync(fd);
    }
    return close(fd) == 0 && ok;
}

struct Viewer {
    pid_t pid = -1;
    std::string dir, window;
    void *display = nullptr;

    bool start(const std::string &folder, const std::vector<std::string> &args)
    {
        dir = folder;
        pid = fork();
        if (pid == 0) {
            if (chdir(folder.c_str()) != 0) _exit(126);
            int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            std::vector<char *> argv{const_cast<char *>(VIEW_BIN)};
            for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            execv(VIEW_BIN, argv.data());
            _exit(127);
        }
        return pid > 0 && e2eWaitFor([&] {
                   std::string id;
                   if (e2eRun("xdotool search --pid " + std::to_string(pid), &id, 5) != 0) return false;
                   window = id.substr(0, id.find('\n'));
                   if (window.empty()) return false;
                   // Without a window manager the window opens one pixel off
                   // the screen; a capture needs all of it.
                   e2eRun("xdotool windowmove " + window + " 0 0");
                   return capture().width == W;
               }, 15000, 100);
    }
    std::string out() const { return testReadFile(dir + "/out.txt"); }
    bool running() { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }
    Picture capture() { return e2eCaptureWindow(&display, window); }
    // A capture once two taken 200 ms apart are alike (the frame after a
    // reload has been drawn).
    Picture stable()
    {
        Picture last = capture(), now;
        e2eWaitFor([&] {
            now = capture();
            bool same = !now.rgb.empty() && now.rgb == last.rgb;
            last = now;
            return same;
        }, 5000, 200);
        return now;
    }
    ~Viewer()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        e2eCloseCapture(display);
    }
};

// VELMORA_E2E_KEEP=FOLDER keeps the test's pictures there for a look.
void keep(const char *name, const Picture &picture)
{
    const char *folder = getenv("VELMORA_E2E_KEEP");
    if (folder && *folder) e2eWritePng(std::string(folder) + "/" + name, picture);
}

int count(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

// Waits until the output holds n lines with what, then a while longer, so a
// second reload for the same save would show.
bool settlesAt(Viewer &v, const std::string &what, int n)
{
    bool reached = e2eWaitFor([&] { return count(v.out(), what) >= n; }, 8000);
    usleep(700 * 1000);
    return reached && count(v.out(), what) == n;
}

// Pixels that differ in the rows from y0 to y1.
long differingRows(const Picture &a, const Picture &b, int y0, int y1)
{
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return -1;
    long n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = 0; x < a.width; x++)
            for (int c = 0; c < 3; c++)
                if (std::abs(a.at(x, y)[c] - b.at(x, y)[c]) > 3) { n++; break; }
    return n;
}

const int STATUS_ROWS = 70; // the failure lines and their ground lie above this row

TEST(ViewWatch, EverySaveReloadsOnceKeepsTheViewAndABrokenSaveKeepsTheLastGoodModel)
{
    E2eDisplay display;
    ASSERT_TRUE(display.start());
    TestTempDir temp;
    const std::string m = temp.path + "/m.mod";
    ASSERT_TRUE(testWriteFile(m, boxModel("0.9 0.3 0.1")));
    ASSERT_TRUE(testWriteFile(temp.path + "/plate.mod", kPlate));
    ASSERT_TRUE(testWriteFile(temp.path + "/spot.tga", tga(20, 200, 40)));

    Viewer v;
    ASSERT_TRUE(v.start(temp.path, {"m.mod", "--watch", "--size", std::to_string(W),
                                    std::to_string(H), "--turn", "35", "-60"}));
    ASSERT_TRUE(e2eWaitFor([&] { return v.out().find("m.mod: radius") != std::string::npos; }, 8000))
        << v.out();
    Picture turned = v.stable();
    // Zoom in with a right drag: the view to keep is turned and zoomed.
    e2eRun("xdotool mousemove --window " + v.window + " 160 120 mousedown 3 sleep 0.1 "
           "mousemove --window " + v.window + " 160 160 sleep 0.1 mouseup 3");
    Picture start = v.stable();
    ASSERT_GT(differingRows(turned, start, 0, H), 200) << "the right drag did not zoom";

    // The same text saved in place in a burst: one reload, the same picture.
    ASSERT_TRUE(writeInBurst(m, boxModel("0.9 0.3 0.1")));
    EXPECT_TRUE(settlesAt(v, "m.mod: reloaded", 1)) << v.out();
    EXPECT_EQ(differingRows(start, v.stable(), 0, H), 0) << "the reload lost the turn or zoom";

    // A broken save: the reader's message, the last good model still drawn,
    // and the failure line over the top of the window.
    ASSERT_TRUE(writeInBurst(m, boxModel("0.9 0.3 0.1") + "points\n9 1 1\n"));
    EXPECT_TRUE(settlesAt(v, "m.mod: not reloaded: Bad point definition (file: m.mod, line: 20)", 1))
        << v.out();
    Picture broken = v.stable();
    keep("watch_broken.png", broken);
    EXPECT_EQ(differingRows(start, broken, STATUS_ROWS, H), 0) << "the last good model is not shown";
    EXPECT_GT(differingRows(start, broken, 0, STATUS_ROWS), 500) << "no failure line on screen";

    // Renamed over with a blue box: one reload, the new colour, the line gone.
    ASSERT_TRUE(testWriteFile(temp.path + "/m.new", boxModel("0.1 0.3 0.9")));
    ASSERT_EQ(rename((temp.path + "/m.new").c_str(), m.c_str()), 0);
    EXPECT_TRUE(settlesAt(v, "m.mod: reloaded", 2)) << v.out();
    Picture blue = v.stable();
    EXPECT_GT(differingRows(start, blue, STATUS_ROWS, H), 200) << "the new model is not shown";
    EXPECT_EQ(differingRows(start, blue, 0, 20), 0) << "the failure line stayed";

    // Deleted: the window stays with the blue box; restored: the first box.
    ASSERT_EQ(unlink(m.c_str()), 0);
    EXPECT_TRUE(settlesAt(v, "m.mod: not reloaded: could not find: m.mod", 1)) << v.out();
    EXPECT_TRUE(v.running());
    EXPECT_EQ(differingRows(blue, v.stable(), STATUS_ROWS, H), 0);
    ASSERT_TRUE(writeInBurst(m, boxModel("0.9 0.3 0.1")));
    EXPECT_TRUE(settlesAt(v, "m.mod: reloaded", 3)) << v.out();
    EXPECT_EQ(differingRows(start, v.stable(), 0, H), 0);

    // The child file and the picture it names are watched too.
    ASSERT_TRUE(writeInBurst(temp.path + "/spot.tga", tga(230, 230, 20)));
    EXPECT_TRUE(settlesAt(v, "m.mod: reloaded", 4)) << v.out();
    Picture yellow = v.stable();
    EXPECT_GT(differingRows(start, yellow, STATUS_ROWS, H), 20) << "the new picture is not shown";
    ASSERT_TRUE(writeInBurst(temp.path + "/plate.mod", std::string(kPlate) + "transparency 0.9\n"));
    EXPECT_TRUE(settlesAt(v, "m.mod: reloaded", 5)) << v.out();
    EXPECT_GT(differingRows(yellow, v.stable(), STATUS_ROWS, H), 20) << "the new child is not shown";

    // A file beside them that the model does not use changes nothing.
    ASSERT_TRUE(testWriteFile(temp.path + "/other.mod", kPlate));
    EXPECT_TRUE(settlesAt(v, "m.mod: reloaded", 5)) << v.out();
}

} // namespace
