// What a recording holds, for the window's and the browser's tests: read back with giflib.
//   gif_info FILE   prints "frames N hundredths T size WxH loops yes|no", or fails
#include <cstdio>

#include "tests/support/gif_read.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gif_info FILE\n");
        return 2;
    }
    const auto gif = testing_support::readGif(argv[1]);
    if (!gif) {
        std::fprintf(stderr, "%s is not a GIF that can be read whole\n", argv[1]);
        return 1;
    }
    std::printf("frames %zu hundredths %d size %dx%d loops %s\n", gif->frames.size(), gif->totalDelay(), gif->width,
                gif->height, gif->loopsForever ? "yes" : "no");
    return 0;
}
