// Sound cues on SDL's dummy audio driver: cues yield to or cut a sound that
// plays, a sound lasts its length, a missing folder plays nothing, bad wave
// files are skipped with one line, the cache reads each file once and holds
// twelve, and a process with sound active still ends on SIGTERM and SIGINT.
#include "app/app_local.h"
#include "platform/platform_sound.h"
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// ---- wave files built here ----------------------------------------------------

std::string le16(unsigned v) { return std::string{(char)(v & 255), (char)(v >> 8 & 255)}; }
std::string le32(uint32_t v) { return le16(v & 0xffff) + le16(v >> 16); }

std::string chunk(const char *id, const std::string &body, uint32_t size)
{
    std::string c = std::string(id, 4) + le32(size) + body;
    if (body.size() & 1) c += '\0';
    return c;
}
std::string chunk(const char *id, const std::string &body) { return chunk(id, body, (uint32_t)body.size()); }

std::string fmtBody(unsigned tag, unsigned channels, uint32_t rate, unsigned align, unsigned bits)
{
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
}
std::string pcmFmt(unsigned channels = 1, uint32_t rate = 22050, unsigned bits = 16)
{
    return chunk("fmt ", fmtBody(1, channels, rate, channels * bits / 8, bits));
}

// A 16-bit tone of frames samples.
std::string samples(int frames)
{
    std::string s;
    for (int i = 0; i < frames; i++) s += le16((unsigned)(int16_t)(8000 * sin(i * 0.1)) & 0xffff);
    return s;
}

std::string riff(const std::string &chunks) { return "RIFF" + le32((uint32_t)chunks.size() + 4) + "WAVE" + chunks; }

// A mono 22050 Hz wave file lasting ms milliseconds.
std::string wavMs(int ms) { return riff(pcmFmt() + chunk("data", samples(22050 * ms / 1000))); }

// ---- the app folder with the four cues ------------------------------------------

enum { SELECT_MS = 2500, MOVED_MS = 1500, DONE_MS = 300, IN_PLACE_MS = 500 };

// Made once per process, so the four cue paths stay the same for every test.
const std::string &cueFolder()
{
    static const std::string dir = [] {
        std::string d = testTempDir();
        std::filesystem::create_directory(d + "/audio");
        testWriteFile(d + "/audio/select.wav", wavMs(SELECT_MS));
        testWriteFile(d + "/audio/moved.wav", wavMs(MOVED_MS));
        testWriteFile(d + "/audio/done.wav", wavMs(DONE_MS));
        testWriteFile(d + "/audio/inplace.wav", wavMs(IN_PLACE_MS));
        return d;
    }();
    return dir;
}

void setAppFolder(const std::string &dir)
{
    snprintf(gApp.appFolder, sizeof gApp.appFolder, "%s", dir.c_str());
}

double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Waits until nothing plays; the milliseconds that took, or -1 after 5 s.
double waitSilent()
{
    double start = nowMs();
    while (platformSoundPlaying()) {
        if (nowMs() - start > 5000) return -1;
        sleepMs(5);
    }
    return nowMs() - start;
}

class SoundCues : public testing::Test {
protected:
    void SetUp() override
    {
        setAppFolder(cueFolder());
        ASSERT_TRUE(platformSoundOpen()) << "SDL_AUDIODRIVER=dummy must give a device";
        // The four cues take cache entries before any other test can fill it.
        for (int cue = CUE_SELECT; cue <= CUE_IN_PLACE; cue++) {
            soundPlayCue(cue);
            soundStop();
        }
    }
    void TearDown() override
    {
        soundStop();
        setAppFolder(cueFolder());
    }
};

TEST_F(SoundCues, SelectAndMovedYieldDoneAndInPlaceCut)
{
    // The call returns while its sound still plays: nothing waits for it.
    soundPlayCue(CUE_MOVED);
    double moved = platformSoundRemainingMs();
    EXPECT_GT(moved, MOVED_MS - 100);
    EXPECT_LT(moved, MOVED_MS + 200);

    // A moved or select cue while moved plays is dropped: the remaining time
    // keeps running down instead of starting over.
    sleepMs(300);
    soundPlayCue(CUE_MOVED);
    double after = platformSoundRemainingMs();
    EXPECT_LT(after, moved - 200);
    soundPlayCue(CUE_SELECT);
    EXPECT_LE(platformSoundRemainingMs(), after);

    // done cuts it off; in place cuts done off.
    soundPlayCue(CUE_DONE);
    double done = platformSoundRemainingMs();
    EXPECT_GT(done, DONE_MS - 100);
    EXPECT_LT(done, DONE_MS + 150);
    soundPlayCue(CUE_IN_PLACE);
    double inPlace = platformSoundRemainingMs();
    EXPECT_GT(inPlace, IN_PLACE_MS - 100);
    EXPECT_LT(inPlace, IN_PLACE_MS + 150);

    // Stop clears; the next cue plays from the start.
    soundStop();
    EXPECT_FALSE(platformSoundPlaying());
    EXPECT_EQ(platformSoundRemainingMs(), 0);
    soundPlayCue(CUE_MOVED);
    EXPECT_GT(platformSoundRemainingMs(), MOVED_MS - 100);

    // A path played without the cache takes the place of what plays.
    soundPlayFile((cueFolder() + "/audio/select.wav").c_str(), 0);
    EXPECT_GT(platformSoundRemainingMs(), SELECT_MS - 100);
}

TEST_F(SoundCues, PlaysUntilItsLengthHasPassed)
{
    soundPlayCue(CUE_DONE);
    ASSERT_TRUE(platformSoundPlaying());
    double took = waitSilent();
    EXPECT_GE(took, DONE_MS);
    EXPECT_LT(took, DONE_MS + 500);

    // A sound shorter than one device buffer leaves the queue at the
    // device's next pull, before it has sounded: it still counts as playing
    // for its whole length, every time.
    std::string shortPath = cueFolder() + "/audio/short.wav";
    ASSERT_TRUE(testWriteFile(shortPath, wavMs(15)));
    for (int i = 0; i < 10; i++) {
        SCOPED_TRACE(i);
        soundPlayFile(shortPath.c_str(), 1);
        ASSERT_TRUE(platformSoundPlaying());
        EXPECT_GE(waitSilent(), 15);
    }
    // Once it is over a moved cue plays again.
    soundPlayCue(CUE_MOVED);
    EXPECT_TRUE(platformSoundPlaying());
}

TEST_F(SoundCues, OtherNumbersAndNullPathsPlayNothing)
{
    testing::internal::CaptureStderr();
    for (int cue : {-1, 4, 100, INT_MIN}) soundPlayCue(cue);
    soundPlayFile(nullptr, 1);
    soundPlayFile(nullptr, 0);
    soundPlayFile("", 1);
    EXPECT_FALSE(platformSoundPlaying());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(SoundCues, MissingAudioFolderPlaysNothing)
{
    std::string empty = testTempDir();
    // A sound that plays is left alone by select and moved cues of missing files.
    soundPlayCue(CUE_MOVED);
    setAppFolder(empty);
    testing::internal::CaptureStderr();
    for (int round = 0; round < 20; round++) {
        soundPlayCue(CUE_SELECT);
        soundPlayCue(CUE_MOVED);
    }
    EXPECT_GT(platformSoundRemainingMs(), MOVED_MS - 500);
    for (int round = 0; round < 20; round++)
        for (int cue = CUE_SELECT; cue <= CUE_IN_PLACE; cue++) soundPlayCue(cue);
    EXPECT_FALSE(platformSoundPlaying());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::filesystem::remove_all(empty);
}

// ---- bad wave files -------------------------------------------------------------

struct BadWav {
    const char *name;
    std::string bytes;
    const char *check;            // the RIFF check's reason, null where it passes
    const char *reason = nullptr; // the refusal's reason where it is not the check's
};

std::vector<BadWav> badWavs()
{
    std::string tone = samples(200);
    std::string data = chunk("data", tone);
    std::string fmt = pcmFmt();
    std::string riffWithSize = "RIFF" + le32(0x7fffffff) + "WAVE" + fmt + data;
    std::string fmtLong = riff(chunk("fmt ", fmtBody(1, 1, 22050, 2, 16), 0xffffffff) + data);
    return {
        {"empty", "", "empty file"},
        {"text", "this is a text file, not a sound\n", "not a WAV file"},
        {"avi", "RIFF" + le32(4) + "AVI ", "not a WAV file"},
        {"cut_header", "RIFF" + le32(100), "not a WAV file"},
        {"channels0", riff(chunk("fmt ", fmtBody(1, 0, 22050, 2, 16)) + data), "0 channels"},
        {"bits0", riff(chunk("fmt ", fmtBody(1, 1, 22050, 2, 0)) + data), "0 bits per sample"},
        {"align0", riff(chunk("fmt ", fmtBody(1, 1, 22050, 0, 16)) + data), "block align 0"},
        {"rate0", riff(chunk("fmt ", fmtBody(1, 1, 0, 2, 16)) + data), "sample rate 0"},
        {"fmt_short", riff(chunk("fmt ", fmtBody(1, 1, 22050, 2, 16).substr(0, 8)) + data),
         "fmt chunk shorter than 16 bytes"},
        {"data_before_fmt", riff(data + fmt), "data chunk without fmt chunk"},
        {"data_only", riff(data), "data chunk without fmt chunk"},
        {"fmt_only", riff(fmt), "no data chunk"},
        {"nothing", riff(""), "no fmt chunk"},
        {"data_beyond", riff(fmt + chunk("data", tone, (uint32_t)tone.size() + 100)),
         "chunk size beyond the file"},
        {"data_2gb", riff(fmt + chunk("data", tone, 0x80000000u)), "chunk size beyond the file"},
        {"fmt_4gb", fmtLong, "chunk size beyond the file"},
        {"riff_2gb", riffWithSize, "RIFF size beyond the file"},
        {"riff_cut", riff(fmt + data).substr(0, 40), "RIFF size beyond the file"},
        {"rate1", riff(pcmFmt(1, 1) + chunk("data", samples(1000))), nullptr,
         "sound longer than 64 MB once converted"},
        // Passes the check; SDL refuses it with its own reason.
        {"unknown_format", riff(chunk("fmt ", fmtBody(0x0123, 1, 22050, 2, 16)) + data), nullptr},
    };
}

TEST_F(SoundCues, BadWaveFilesAreSkippedWithOneLine)
{
    std::string dir = cueFolder() + "/bad";
    std::filesystem::create_directory(dir);
    for (const BadWav &bad : badWavs()) {
        SCOPED_TRACE(bad.name);
        EXPECT_STREQ(platformWavCheck(bad.bytes.data(), bad.bytes.size()), bad.check);
        void *copy = malloc(bad.bytes.size() + 1);
        memcpy(copy, bad.bytes.data(), bad.bytes.size());
        const char *why = nullptr;
        EXPECT_EQ(platformSoundFromWav(copy, bad.bytes.size(), &why), nullptr);
        ASSERT_NE(why, nullptr);
        const char *reason = bad.reason ? bad.reason : bad.check;
        if (reason) {
            EXPECT_STREQ(why, reason);
        }

        // Through the cache and by name: one line the first time, then silence.
        std::string path = dir + "/" + bad.name + ".wav";
        ASSERT_TRUE(testWriteFile(path, bad.bytes));
        testing::internal::CaptureStderr();
        soundPlayFile(path.c_str(), 1);
        std::string first = testing::internal::GetCapturedStderr();
        EXPECT_EQ(first, "Sound skipped: " + path + ": " + why + "\n");
        testing::internal::CaptureStderr();
        soundPlayFile(path.c_str(), 1);
        soundPlayFile(path.c_str(), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(platformSoundPlaying());
    }
    // A sound that plays is not stopped by a bad file played by name.
    soundPlayCue(CUE_MOVED);
    testing::internal::CaptureStderr();
    soundPlayFile((dir + "/channels0.wav").c_str(), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(platformSoundPlaying());
}

TEST(SoundWav, GoodFilesConvertToWholeFramesOfTheirLength)
{
    struct Case {
        std::string bytes;
        double ms;
    } cases[] = {
        {wavMs(250), 250},
        {riff(pcmFmt(2, 48000, 16) + chunk("data", samples(2 * 4800))), 100},
        {riff(pcmFmt(1, 8000, 8) + chunk("data", std::string(800, '\x80'))), 100},
        // An odd data size leaves its half frame out.
        {riff(pcmFmt() + chunk("data", samples(2205) + "x")), 100},
        // No samples at all: a sound of no length.
        {riff(pcmFmt() + chunk("data", "")), 0},
    };
    for (const Case &c : cases) {
        void *copy = malloc(c.bytes.size());
        memcpy(copy, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(platformWavCheck(c.bytes.data(), c.bytes.size()), nullptr);
        const char *why = "unset";
        PlatformSound *sound = platformSoundFromWav(copy, c.bytes.size(), &why);
        ASSERT_NE(sound, nullptr) << why;
        EXPECT_EQ(why, nullptr);
        EXPECT_NEAR(platformSoundLengthMs(sound), c.ms, 2);
        EXPECT_EQ(platformSoundSize(sound) > 0, c.ms > 0);
        platformSoundFree(sound);
    }
}

// ---- helper processes -----------------------------------------------------------

struct Child {
    pid_t pid = -1;
    int out = -1; // the child's standard output
};

// Starts the helper; driver, when given, replaces SDL_AUDIODRIVER.
Child spawnChild(const std::vector<std::string> &args, const char *driver = nullptr)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; e++)
        if (!driver || strncmp(*e, "SDL_AUDIODRIVER=", 16)) env.push_back(*e);
    if (driver) env.push_back(std::string("SDL_AUDIODRIVER=") + driver);
    std::vector<char *> envp;
    for (std::string &e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char *> argv;
    std::string bin = SOUND_CHILD_BIN;
    argv.push_back(bin.data());
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2];
    Child child;
    if (pipe(pipeFds) != 0) return child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    if (posix_spawn(&child.pid, bin.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    child.out = pipeFds[0];
    return child;
}

// Reads the child's output up to a newline or its end.
std::string readLine(int fd)
{
    std::string line;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

TEST(SoundCache, EachFileReadOnceAndTwelveAtMost)
{
    std::string dir = testTempDir();
    std::vector<std::string> paths, args = {"play"};
    for (int i = 0; i < 13; i++) {
        char name[32];
        snprintf(name, sizeof name, "cue%02d.wav", i);
        paths.push_back(dir + "/" + name);
        ASSERT_TRUE(testWriteFile(paths.back(), wavMs(50)));
    }
    for (int round = 0; round < 3; round++)
        args.insert(args.end(), paths.begin(), paths.end());

    // Every open of a file in the folder is counted. Closes are watched too,
    // as inotify merges an event with an identical one just before it.
    int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.c_str(), IN_OPEN | IN_CLOSE_NOWRITE), 0);
    Child child = spawnChild(args);
    ASSERT_GT(child.pid, 0);
    std::string played = readLine(child.out);
    close(child.out);
    int status = 0;
    ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << played;
    EXPECT_EQ(played, std::string(39, '1'));

    std::map<std::string, int> opens;
    alignas(inotify_event) char buffer[4096];
    ssize_t n;
    while ((n = read(watch, buffer, sizeof buffer)) > 0)
        for (char *p = buffer; p < buffer + n;) {
            inotify_event *e = (inotify_event *)p;
            if (e->len && (e->mask & IN_OPEN)) opens[e->name]++;
            p += sizeof(inotify_event) + e->len;
        }
    close(watch);
    // The first twelve paths are read once; the thirteenth at every cue.
    for (int i = 0; i < 12; i++) EXPECT_EQ(opens[paths[i].substr(dir.size() + 1)], 1) << i;
    EXPECT_EQ(opens["cue12.wav"], 3);
    std::filesystem::remove_all(dir);
}

TEST(SoundCache, WithoutADeviceEveryCueIsSkippedUnread)
{
    std::string dir = testTempDir();
    std::filesystem::create_directory(dir + "/audio");
    for (const char *name : {"select.wav", "moved.wav", "done.wav", "inplace.wav"})
        ASSERT_TRUE(testWriteFile(dir + "/audio/" + name, wavMs(100)));
    int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, (dir + "/audio").c_str(), IN_OPEN), 0);
    Child child = spawnChild({"cues", dir}, "no-such-driver");
    ASSERT_GT(child.pid, 0);
    EXPECT_EQ(readLine(child.out), "silent");
    close(child.out);
    int status = 0;
    ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    char buffer[4096];
    EXPECT_LE(read(watch, buffer, sizeof buffer), 0) << "a cue file was opened";
    close(watch);
    // The same folder with the dummy device plays.
    child = spawnChild({"cues", dir});
    EXPECT_EQ(readLine(child.out), "played");
    close(child.out);
    waitpid(child.pid, &status, 0);
    std::filesystem::remove_all(dir);
}

TEST(SoundSignals, ProcessWithSoundActiveEndsOnSigtermAndSigint)
{
    std::string dir = testTempDir();
    std::string path = dir + "/long.wav";
    ASSERT_TRUE(testWriteFile(path, wavMs(8000)));
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        Child child = spawnChild({"hold", path});
        ASSERT_GT(child.pid, 0);
        EXPECT_EQ(readLine(child.out), "playing");
        kill(child.pid, sig);
        int status = 0;
        ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
        close(child.out);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig)
            << "status " << status;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
