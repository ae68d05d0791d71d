// SPDX-License-Identifier: GPL-3.0-or-later
// writePng for the build without libpng (the headless host for Node): the encoder of our own.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hosts/files/png_encoder.h"
#include "hosts/files/png_io.h"

namespace hosts {

bool writePng(const std::string& path, const Picture& picture, std::string& errorText) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        errorText = path + ": " + std::strerror(errno);
        return false;
    }
    const std::vector<std::uint8_t> bytes = encodePng(picture);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        errorText = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace hosts
