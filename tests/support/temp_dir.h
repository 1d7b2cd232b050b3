// Temporary folders and small files for tests.
#pragma once
#include <string>

// A new empty folder under the system temporary folder (TMPDIR or /tmp),
// or empty when none can be made. Every folder made is removed with all it
// holds when the test process ends normally (not in forked children).
std::string testTempDir();
// Removes the folder and everything in it now; true when it is gone.
bool testRemoveDir(const std::string &path);
// A temporary folder removed with everything in it at the end of its scope.
struct TestTempDir {
    std::string path = testTempDir();
    ~TestTempDir() { testRemoveDir(path); }
};
// Writes text (or bytes) to path; true on success.
bool testWriteFile(const std::string &path, const std::string &bytes);
std::string testReadFile(const std::string &path);
