// SPDX-License-Identifier: GPL-3.0-or-later
// What a recording holds, for the window's and the browser's tests: read back with giflib.
//   gif_info FILE [PPM]   prints "frames N hundredths T size WxH loops yes|no", and with PPM
//                         writes the last frame there as a binary PPM; fails if FILE is no GIF
//   gif_info --whole FILE prints "frames N" without drawing them (a long recording); fails if
//                         giflib does not read FILE to its end
#include <cstdio>
#include <string_view>

#include "tests/support/gif_read.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--whole") {
        const std::size_t frames = testing_support::gifFramesReadWhole(argv[2]);
        if (frames == 0) {
            std::fprintf(stderr, "%s is not a GIF that can be read whole\n", argv[2]);
            return 1;
        }
        std::printf("frames %zu\n", frames);
        return 0;
    }
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: gif_info FILE [PPM]\n");
        return 2;
    }
    const auto gif = testing_support::readGif(argv[1]);
    if (!gif || gif->frames.empty()) {
        std::fprintf(stderr, "%s is not a GIF that can be read whole\n", argv[1]);
        return 1;
    }
    std::printf("frames %zu hundredths %d size %dx%d loops %s\n", gif->frames.size(), gif->totalDelay(), gif->width, gif->height,
                gif->loopsForever ? "yes" : "no");
    if (argc == 3) {
        std::FILE* out = std::fopen(argv[2], "wb");
        if (out == nullptr) return 1;
        const auto& last = gif->frames.back().picture;
        std::fprintf(out, "P6\n%d %d\n255\n", last.width, last.height);
        for (const auto& p : last.pixels) {
            const unsigned char rgb[3] = {p.r, p.g, p.b};
            std::fwrite(rgb, 1, 3, out);
        }
        if (std::fclose(out) != 0) return 1;
    }
    return 0;
}
