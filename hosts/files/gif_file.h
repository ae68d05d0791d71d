// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Recordings written to a GIF file: with giflib natively, with our own encoder in the build for
// Node. Either way the file is written whole or not at all (output_file.h), and a file that
// cannot be written on (a disk that fills up) keeps, under its name, the frames written whole
// before: a GIF that every reader reads to its end.
#include <cstdint>
#include <memory>
#include <string>

#include "hosts/files/output_file.h"
#include "hosts/files/recorder.h"

namespace hosts {

// A sink that writes the frames to `path`. With `inBackground` the frames are encoded on a
// thread of its own, so that the caller never waits for the encoder. Null, with the reason,
// when no file can be written there. The frames are made `scale` times as large (enlarged).
std::unique_ptr<FrameSink> openGifFile(const std::string& path, bool inBackground, std::string& why,
                                       Replace replace = Replace::existing, int scale = 1);

// A GIF on its way to its file, frame after frame.
class GifOnDisk {
public:
    explicit GifOnDisk(std::unique_ptr<OutputFile> file) : file_(std::move(file)) {}
    bool write(const void* data, std::size_t size) { return file_->write(data, size); }
    // A frame has been written whole.
    void frameDone() { whole_ = file_->size(); }
    bool failed() const { return file_->failed(); }
    // After the trailer, or after a failure: the file takes its name, with the frames written
    // whole before a failure and the trailer after them. False, with the reason, on a failure.
    bool close(std::string& why);
    bool kept() const { return kept_; }

private:
    std::unique_ptr<OutputFile> file_;
    std::uint64_t whole_ = 0;  // the bytes of the header and the frames written whole
    bool kept_ = false;
};

}  // namespace hosts
