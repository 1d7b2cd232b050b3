// TGA writing and folder creation for the asset tools.
#include "tools/assetgen/asset_image.h"
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

// Saves an image as an uncompressed 24-bit TGA and creates folder paths for the output. Both
// functions return 1 on success and 0 on failure; a size outside 1 to 32767 is refused silently
// before the file is opened, other failures print a line.
int tgaWrite(const std::string &path, const Image &image)
{
    if (image.width <= 0 || image.height <= 0 || image.width > 32767 || image.height > 32767)
        return 0;
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "cannot write %s\n", path.c_str());
        return 0;
    }
    uint8_t header[18] = {0};
    header[2] = 2; // uncompressed true colour
    // Low byte first: a width of 320 is stored as 64, then 1.
    header[12] = image.width & 255;
    header[13] = image.width >> 8;
    header[14] = image.height & 255;
    header[15] = image.height >> 8;
    header[16] = 24;
    header[17] = 0; // rows bottom first
    fwrite(header, 1, sizeof header, f);
    std::vector<uint8_t> row((size_t)image.width * 3);
    // Starts at the last image row, to match the bottom-first order given in the header.
    for (int y = image.height - 1; y >= 0; y--) {
        for (int x = 0; x < image.width; x++) {
            Rgb c = imageGet(image, x, y);
            auto byte = [](float v) {
                v = v < 0 ? 0 : v > 1 ? 1 : v;
                // Rounds to the nearest step, so 0.5 becomes 128.
                return (uint8_t)std::lround(v * 255.0f);
            };
            row[x * 3] = byte(c.b);
            row[x * 3 + 1] = byte(c.g);
            row[x * 3 + 2] = byte(c.r);
        }
        fwrite(row.data(), 1, row.size(), f);
    }
    int ok = ferror(f) == 0;
    // Buffered data may only reach the disk here, so a full disk can first show up at the close.
    if (fclose(f) != 0) ok = 0;
    if (!ok) fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

int makeFolders(const std::string &path)
{
    for (size_t i = 1; i <= path.size(); i++) {
        // Stops at each slash and at the end: "a/b" makes "a", then "a/b". Starting at 1 skips a
        // leading slash, and an empty path makes nothing and succeeds.
        if (i < path.size() && path[i] != '/') continue;
        std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            fprintf(stderr, "cannot create folder %s\n", part.c_str());
            return 0;
        }
    }
    return 1;
}
