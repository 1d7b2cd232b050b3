// Temporary folders and small files for tests.
#pragma once
#include <string>

// A new empty folder under the system temporary folder.
std::string testTempDir();
// Writes text (or bytes) to path; true on success.
bool testWriteFile(const std::string &path, const std::string &bytes);
std::string testReadFile(const std::string &path);
