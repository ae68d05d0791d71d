// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/files/png_io.h"

#include "hosts/files/output_file.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace hosts {

namespace {

// Writes and reads PNG files through libpng. Writing goes by way of memory: encodePng has libpng's
// callbacks collect the bytes, or the reason for a failure, in an Encoding, and writePng then
// hands the finished bytes to writeWhole. Reading opens the file directly and has libpng turn its
// pixels into 8-bit RGB before they are copied out. In both directions a libpng error jumps back
// to the setjmp point, which frees libpng's structures and reports failure.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

namespace {

// libpng's output into memory, and its complaints into our message instead of on the terminal.
struct Encoding {
    std::vector<std::uint8_t> bytes;
    std::string error;
};

void appendBytes(png_structp png, png_bytep data, png_size_t size) {
    auto& out = static_cast<Encoding*>(png_get_io_ptr(png))->bytes;
    out.insert(out.end(), data, data + size);
}

// Memory needs no flushing, but a function must be given: for a null one libpng would use its
// default, which treats the io pointer as a FILE.
void flushNothing(png_structp) {}

// libpng requires that an error handler does not return. The message is copied first, because the
// jump leads to the code that destroys the libpng structures.
[[noreturn]] void keepError(png_structp png, png_const_charp message) {
    static_cast<Encoding*>(png_get_error_ptr(png))->error = message != nullptr ? message : "cannot make the PNG";
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// The PNG of the picture into out.bytes, or false with libpng's reason in out.error. Only what
// libpng's error jump may leave behind lives here, all of it made before the jump is set: the
// caller's strings are built after it.
bool encodePng(const Picture& picture, Encoding& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, &keepError, &ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // `info` is null too when `png` could not be made, so one test covers both failures; the
    // destroy call accepts a null `png`.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        out.error = "out of memory";
        return false;
    }
    const int w = picture.width, h = picture.height;
    // One row of index 0 stands in for all rows of a picture without graphics. The max keeps a
    // negative width from turning into a huge size; png_set_IHDR then refuses such a width through
    // the error jump.
    const std::vector<std::uint8_t> black(static_cast<std::size_t>(std::max(w, 0)), 0);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) {
        const Rgb c = picture.graphics ? picture.palette[static_cast<std::size_t>(i)] : Rgb{};
        palette[i] = {c.r, c.g, c.b};
    }
    // Zero on the first pass; a libpng error below comes back here with 1, when keepError has
    // already filled out.error.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, &appendBytes, &flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row =
            (picture.graphics && picture.pixels) ? picture.pixels + static_cast<std::ptrdiff_t>(y) * w : black.data();
        png_write_row(png, const_cast<png_bytep>(row));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

// The file is not touched until the whole PNG is in memory, so a failed encoding leaves `path` as
// it was.
bool writePng(const std::string& path, const Picture& picture, std::string& errorText, Replace replace) {
    Encoding out;
    if (!encodePng(picture, out)) {
        errorText = path + ": " + out.error;
        return false;
    }
    return writeWhole(path, out.bytes, replace, errorText);
}

// A file that cannot be opened, a lack of memory and a damaged PNG all give nullopt, with no
// reason. The File closes itself on each of these ways out.
std::optional<RgbImage> readPng(const std::string& path) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return std::nullopt;
    }
    RgbImage img;
    // Everything libpng's error jump may leave behind is declared before it.
    std::vector<png_byte> rows;
    std::vector<png_bytep> pointers;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    png_init_io(png, f.get());
    png_read_info(png, info);
    // Together these bring palette, grey, 16-bit and alpha images to three bytes a pixel. They
    // must come before png_read_update_info, so that the row size asked for below is that of the
    // converted rows: 1920 bytes for a width of 640.
    png_set_palette_to_rgb(png);
    png_set_strip_alpha(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    img.width = static_cast<int>(png_get_image_width(png, info));
    img.height = static_cast<int>(png_get_image_height(png, info));
    const std::size_t stride = png_get_rowbytes(png, info);
    rows.resize(stride * static_cast<std::size_t>(img.height));
    pointers.resize(static_cast<std::size_t>(img.height));
    // The pointers lead into `rows`, which must not be resized from here on.
    for (int y = 0; y < img.height; ++y)
        pointers[static_cast<std::size_t>(y)] = rows.data() + stride * static_cast<std::size_t>(y);
    png_read_image(png, pointers.data());
    png_destroy_read_struct(&png, &info, nullptr);
    img.pixels.resize(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height));
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const png_byte* p = pointers[static_cast<std::size_t>(y)] + 3 * x;
            img.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)] = {
                p[0], p[1], p[2]};
        }
    return img;
}

}  // namespace hosts
