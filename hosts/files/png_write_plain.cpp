// SPDX-License-Identifier: GPL-3.0-or-later
// writePng for the build without libpng (the headless host for Node): the encoder of our own.
#include "hosts/files/output_file.h"
#include "hosts/files/png_encoder.h"
#include "hosts/files/png_io.h"

namespace hosts {

bool writePng(const std::string& path, const Picture& picture, std::string& errorText, Replace replace) {
    return writeWhole(path, encodePng(picture), replace, errorText);
}

}  // namespace hosts
