// A snapshot of everything under a folder (paths, kinds, modes, bytes, link
// targets) for tests that must show a write changed nothing else.
#pragma once
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

inline std::map<std::string, std::string> testTreeSnapshot(const std::string &root)
{
    std::map<std::string, std::string> out;
    std::error_code e;
    for (auto it = std::filesystem::recursive_directory_iterator(root, e);
         it != std::filesystem::recursive_directory_iterator(); it.increment(e)) {
        std::string path = it->path().string();
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) continue;
        std::ostringstream v;
        v << std::oct << st.st_mode << ' ';
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            ssize_t n = readlink(path.c_str(), target, sizeof target);
            v << "-> " << std::string(target, n > 0 ? (size_t)n : 0);
        } else if (S_ISREG(st.st_mode)) {
            std::ifstream in(path, std::ios::binary);
            v << in.rdbuf();
        }
        out[path] = v.str();
    }
    return out;
}
