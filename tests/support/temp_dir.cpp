// Temporary folders and files for tests; see temp_dir.h.
#include "tests/support/temp_dir.h"
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

std::string testTempDir()
{
    const char *base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/velmora-test-XXXXXX";
    std::string buffer = pattern;
    char *made = mkdtemp(&buffer[0]);
    return made ? std::string(made) : std::string();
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
