// Shared helpers of the data tests.
#include "tests/data/data_stage_util.h"
#include "model/model.h"
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>

std::string binaryDir()
{
    const char *binary = getenv("VELMORA_BINARY_DIR");
    return binary && *binary ? binary : VELMORA_DATA_BINARY_DIR;
}

// The kit as authored: build/dist is staged like build/stage but never
// played in, so a developer's painting or progress cannot change a test.
std::string stageDir() { return binaryDir() + "/dist"; }

std::string kitDir() { return stageDir() + "/orvalo"; }

bool fileExists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Model *loadKitModel(const std::string &file, std::string *error)
{
    std::string path = kitDir() + "/" + file, folder = kitDir() + "/";
    Model *model = modelLoad(path.c_str(), folder.c_str());
    if (!model && error) {
        const char *message = modelLastError();
        *error = file + ": " + (message ? message : "load failed");
    }
    return model;
}

int runCommand(const std::string &command, std::string *output)
{
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        if (output) output->append(buffer, n);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
