// velmora-check's lint over a table of broken copies of the docs' example
// kit, one planted fault each: each gives exactly its warnings, with file and
// line, and --strict turns them into exit code 1; the clean kit gives none.
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the velmora-check program on copies of the example kit and compares its output with a
// table. Each case gets a fresh temporary folder with a kit and an audio folder, plants its fault
// there, and states the warnings it expects in the order they are printed. The program runs twice,
// without and with --strict, and runCheck brings back the exit code and both output streams
// through files. The comparison is on exact text, so the helpers rebuild the program's JSON
// character by character.
struct RunResult {
    int code;
    std::string out, err;
};

// Both streams are redirected into temp and read back whole, so a later run with the same folder
// overwrites the files but not an earlier RunResult. A program that did not exit normally gives
// code -1, which matches no expected code.
RunResult runCheck(const std::string &args, const std::string &temp)
{
    std::string command = "'" VELMORA_CHECK_BIN "' " + args + " >'" + temp + "/out' 2>'" + temp +
                          "/err'";
    int status = system(command.c_str());
    RunResult r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = testReadFile(temp + "/out");
    r.err = testReadFile(temp + "/err");
    return r;
}

// The "warnings" list of a kit-mode document, with the kit's folder written KIT.
std::string warningsOf(const std::string &out, const std::string &kit)
{
    // The key with its colon and space is 12 characters, and the closing brace and newline are 2
    // more, hence the 14. For an output ending in "warnings": []} and a newline, the part cut out
    // is [].
    size_t at = out.find("\"warnings\": ");
    if (at == std::string::npos || out.size() < at + 14) return "(no warnings list)";
    std::string list = out.substr(at + 12, out.size() - at - 12 - 2); // without "}\n"
    // The temporary folder's name differs on each run, so it is replaced to let the table hold
    // fixed text. The loop ends because KIT does not contain the path it replaces.
    for (size_t p; (p = list.find(kit)) != std::string::npos;) list.replace(p, kit.size(), "KIT");
    return list;
}

// The message is inserted without escaping, so table texts must not contain quotes or backslashes.
std::string warning(const char *file, int line, const std::string &message)
{
    return std::string("{\"file\": \"") + file + "\", \"line\": " + std::to_string(line) +
           ", \"message\": \"" + message + "\"}";
}

// Reads the whole file and writes it again with the text added. A file that cannot be read counts
// as empty, so a mistyped name would create a new file.
bool append(const std::string &path, const std::string &text)
{
    return testWriteFile(path, testReadFile(path) + text);
}

// A small valid wave file: 16-bit mono PCM, four samples.
std::string validWav()
{
    // The length is given because the text holds zero bytes, which would otherwise end it early.
    // The literal is split before "data" because d and a are hex digits and would be read as part
    // of the \x00 escape.
    std::string w("RIFF\x2c\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00"
                  "\x22\x56\x00\x00\x44\xac\x00\x00\x02\x00\x10\x00" "data\x08\x00\x00\x00", 44);
    return w + std::string(8, '\0');
}

// A TGA header of a run-length coded picture (type 10), which the reader refuses.
const std::string kRleTga("\x00\x00\x0a\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x02\x00\x18\x00", 18);

// plant returns false when its edit did not work, so a case cannot run on an unchanged kit
// unnoticed.
struct LintCase {
    const char *fault;
    std::function<bool(const std::string &kit, const std::string &audio)> plant;
    std::vector<std::string> warnings;
};

TEST(CheckLint, EachPlantedFaultGivesItsWarnings)
{
    const LintCase cases[] = {
        {"none", [](const std::string &, const std::string &) { return true; }, {}},
        {"loose model missing",
         [](const std::string &k, const std::string &) { return unlink((k + "/l_flag.mod").c_str()) == 0; },
         {warning("database.tcl", 8, "loose model l_flag.mod of flag is missing")}},
        {"in-place model missing",
         [](const std::string &k, const std::string &) { return unlink((k + "/wheels.mod").c_str()) == 0; },
         {warning("database.tcl", 7, "in-place model wheels.mod of wheels is missing"),
          warning("l_wheels.mod", 2, "child model wheels.mod is missing"),
          warning("base.mod", 4, "child model wheels.mod is missing")}},
        {"model picture missing",
         [](const std::string &k, const std::string &) { return unlink((k + "/flag.tga").c_str()) == 0; },
         {warning("flag.mod", 17, "picture flag.tga is missing")}},
        {"model picture not a plain name",
         [](const std::string &k, const std::string &) { return append(k + "/flag.mod", "reflect sub/shine.tga 0.5\n"); },
         {warning("flag.mod", 18, "picture name sub/shine.tga is not a plain file name: paint mode leaves it out")}},
        {"model picture the reader refuses",
         [](const std::string &k, const std::string &) { return testWriteFile(k + "/wood.tga", kRleTga); },
         {warning("deck.mod", 18, "picture wood.tga is not a TGA the reader accepts "
                                  "(TGA file is not type 2 (true color, uncompressed): KIT/wood.tga)")}},
        {"child model missing",
         [](const std::string &k, const std::string &) { return append(k + "/base.mod", "child trailer 0 0 0 1 1 1 0 0 0\n"); },
         {warning("base.mod", 5, "child model trailer.mod is missing")}},
        {"icon missing",
         [](const std::string &k, const std::string &) { return unlink((k + "/glui/wheels.tga").c_str()) == 0; },
         {warning("database.tcl", 7, "icon glui/wheels.tga is missing")}},
        {"action button missing",
         [](const std::string &k, const std::string &) { return unlink((k + "/glui/on_action2.tga").c_str()) == 0; },
         {warning("actions.tcl", 0, "button picture glui/on_action2.tga is missing")}},
        {"action target names nothing",
         [](const std::string &k, const std::string &) { return append(k + "/actions.tcl", "  { also trailer }\n"); },
         {warning("actions.tcl", 14, "target trailer names no model of the kit")}},
        {"paint picture the reader refuses",
         [](const std::string &k, const std::string &) { return testWriteFile(k + "/textures/broken.tga", kRleTga); },
         {warning("textures/broken.tga", 0, "paint picture is not a TGA the reader accepts "
                                            "(TGA file is not type 2 (true color, uncompressed): KIT/textures/broken.tga)")}},
        {"sound fails the wave check",
         [](const std::string &, const std::string &a) {
             // The explicit length of 12 keeps the zero bytes. The file stops right after its WAVE
             // tag, so there is no chunk for the check to find.
             return testWriteFile(a + "/moved.wav", std::string("RIFF\x04\x00\x00\x00WAVE", 12));
         },
         {warning("../audio/moved.wav", 0, "sound fails the wave check (no fmt chunk)")}},
        {"file nothing uses",
         [](const std::string &k, const std::string &) { return testWriteFile(k + "/notes.txt", "todo\n"); },
         {warning("notes.txt", 0, "file is not used by the kit")}},
        {"folder nothing uses",
         [](const std::string &k, const std::string &) { return mkdir((k + "/old").c_str(), 0755) == 0; },
         {warning("old", 0, "folder is not used by the kit")}},
    };
    for (const LintCase &c : cases) {
        SCOPED_TRACE(c.fault);
        // Made anew for each case and removed at the end of each pass, even when an ASSERT leaves
        // the test early, so no fault leaks into the next case.
        TestTempDir temp;
        // The audio folder sits beside the kit, which is why the sound warning names
        // ../audio/moved.wav.
        const std::string kit = temp.path + "/kit", audio = temp.path + "/audio";
        // The kit folder must not exist yet: cp -r would then put the copy inside it instead of
        // making it the copy.
        ASSERT_EQ(system(("cp -r '" VELMORA_DOCS_DIR "/examples/kit' '" + kit + "'").c_str()), 0);
        ASSERT_EQ(mkdir(audio.c_str(), 0755), 0);
        ASSERT_TRUE(testWriteFile(audio + "/select.wav", validWav())); // a sound that passes
        ASSERT_TRUE(c.plant(kit, audio));

        std::string expected = "[";
        for (size_t i = 0; i < c.warnings.size(); i++) expected += (i ? ", " : "") + c.warnings[i];
        expected += "]";
        // The output files go to the folder above the kit, since inside it they would be reported
        // as unused files.
        RunResult r = runCheck("--kit '" + kit + "'", temp.path);
        EXPECT_EQ(r.code, 0) << "warnings alone keep exit code 0";
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(warningsOf(r.out, kit), expected);
        RunResult strict = runCheck("--kit '" + kit + "' --strict", temp.path);
        EXPECT_EQ(strict.code, c.warnings.empty() ? 0 : 1);
        // --strict may change only the exit code, so both runs must print the same text.
        EXPECT_EQ(strict.out, r.out);
    }
}

} // namespace
