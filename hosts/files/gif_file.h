// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Recordings written to a GIF file with giflib.
#include <memory>
#include <string>

#include "hosts/files/recorder.h"

namespace hosts {

// A sink that writes the frames to `path` (created or emptied now). With `inBackground` the
// frames are encoded on a thread of their own, so that the caller never waits for the encoder.
// Null, with the reason, when the file cannot be opened.
std::unique_ptr<FrameSink> openGifFile(const std::string& path, bool inBackground, std::string& why);

}  // namespace hosts
