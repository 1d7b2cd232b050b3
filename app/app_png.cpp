// PNG pictures: the screenshot writer's encoder and its crash-safe write.
#include "app/app.h"
#include "app/app_program.h"
#include "platform/platform.h"
#include <cerrno>
#include <cstring>
#include <png.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Encodes RGB pixels to a PNG wholly in memory, then hands the finished bytes to the atomic file
// writer, so a failed encode never reaches the target path. libpng passes its output piece by
// piece to the append callback, which finds the vector through the io pointer. The path check runs
// separately from the write and answers null or a reason as text.
static void pngAppend(png_structp png, png_bytep data, png_size_t size)
{
    auto *out = static_cast<std::vector<unsigned char> *>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Given no flush callback, libpng would use its default, which treats the io pointer as a FILE.
static void pngNoFlush(png_structp) {}

// libpng reports errors by longjmp; warnings are not worth a console line.
static void pngWarning(png_structp, png_const_charp) {}

static int appEncodePng(const unsigned char *rgb, int width, int height, int bottomUp,
                 std::vector<unsigned char> *out)
{
    if (!rgb || !out || width <= 0 || height <= 0 || width > 65535 || height > 65535) return 0;
    out->clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, pngWarning);
    if (!png) return 0;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return 0;
    }
    // Declared before setjmp, so a longjmp back skips no destructor of it.
    std::vector<png_bytep> rows((size_t)height);
    // A libpng error in the calls below lands here; out may then hold part of a picture.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return 0;
    }
    png_set_write_fn(png, out, pngAppend, pngNoFlush);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    size_t stride = (size_t)width * 3;
    for (int y = 0; y < height; y++) {
        // With height 4 and bottomUp set, output row 0 takes source row 3.
        int source = bottomUp ? height - 1 - y : y;
        rows[(size_t)y] = const_cast<png_bytep>(rgb + (size_t)source * stride);
    }
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return 1;
}

int appWritePng(const char *path, const unsigned char *rgb, int width, int height, int bottomUp)
{
    std::vector<unsigned char> bytes;
    if (!path || !path[0] || !appEncodePng(rgb, width, height, bottomUp, &bytes)) return 0;
    return platformWriteFileAtomic(path, bytes.data(), bytes.size());
}

const char *appPngPathProblem(const char *path)
{
    // Static, so the returned text outlives the call, until a later call stores another reason.
    static std::string reason;
    if (!path || !path[0]) return "no file name given";
    if (strlen(path) >= APP_PATH_MAX) return "the file name is too long";
    struct stat st;
    if (stat(path, &st) == 0) {
        if (!S_ISREG(st.st_mode)) return "it is not a regular file";
        if (access(path, W_OK) != 0) return (reason = strerror(errno)).c_str();
    }
    // The picture is written beside its target and renamed over it, so its
    // folder must be writable.
    std::string folder(path);
    size_t slash = folder.rfind('/');
    // "a.png" gives ".", "/a.png" gives "/", "x/y/a.png" gives "x/y".
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "its folder does not exist";
    if (access(folder.c_str(), W_OK | X_OK) != 0) return (reason = strerror(errno)).c_str();
    return nullptr;
}
