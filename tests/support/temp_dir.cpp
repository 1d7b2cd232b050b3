// Temporary folders and files for tests; see temp_dir.h.
#include "tests/support/temp_dir.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

// The folders this process made, removed at its normal end. A forked child
// inherits the list but leaves the folders to the process that made them.
struct MadeFolders {
    pid_t owner = getpid();
    std::vector<std::string> paths;
    ~MadeFolders()
    {
        if (getpid() != owner) return;
        for (const std::string &path : paths) testRemoveDir(path);
    }
};

MadeFolders &madeFolders()
{
    static MadeFolders folders;
    return folders;
}

} // namespace

std::string testTempDir()
{
    const char *base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/velmora-test-XXXXXX";
    std::string buffer = pattern;
    char *made = mkdtemp(&buffer[0]);
    if (!made) return std::string();
    madeFolders().paths.push_back(made);
    return made;
}

bool testRemoveDir(const std::string &path)
{
    if (path.empty()) return false;
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return !std::filesystem::exists(path, error);
}

bool testWriteFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), (std::streamsize)bytes.size());
    return (bool)out;
}

std::string testReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
