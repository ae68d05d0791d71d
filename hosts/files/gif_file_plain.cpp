// SPDX-License-Identifier: GPL-3.0-or-later
// openGifFile for the build without giflib (the headless host for Node): the encoder of our own,
// its bytes written to the file frame by frame. There is no thread to encode on: frames are
// encoded as they come, which a headless run does not mind.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hosts/files/gif_encoder.h"
#include "hosts/files/gif_file.h"

namespace hosts {

namespace {

class PlainGifFile final : public FrameSink {
public:
    PlainGifFile(std::string path, std::FILE* file) : path_(std::move(path)), file_(file) {}
    ~PlainGifFile() override {
        if (file_ != nullptr) std::fclose(file_);
    }
    PlainGifFile(const PlainGifFile&) = delete;
    PlainGifFile& operator=(const PlainGifFile&) = delete;

    void frame(GifFrame& f) override {
        if (!error_.empty()) return;  // a file that failed stays as far as it got
        encoder_.frame(f);
        write();
    }

    bool close(std::string& why) override {
        std::string ignored;
        encoder_.close(ignored);
        write();
        if (file_ != nullptr) {
            errno = 0;
            const bool closed = std::fclose(file_) == 0;
            file_ = nullptr;
            if (!closed && error_.empty()) error_ = path_ + ": " + std::strerror(errno != 0 ? errno : EIO);
        }
        why = error_;
        return error_.empty();
    }

private:
    void write() {
        const std::vector<std::uint8_t> bytes = encoder_.takeBytes();
        if (!error_.empty() || file_ == nullptr || bytes.empty()) return;
        errno = 0;
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fflush(file_) != 0)
            error_ = path_ + ": " + std::strerror(errno != 0 ? errno : EIO);
    }

    std::string path_;
    std::FILE* file_;
    GifEncoder encoder_;
    std::string error_;
};

}  // namespace

std::unique_ptr<FrameSink> openGifFile(const std::string& path, bool, std::string& why) {
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        why = path + ": " + std::strerror(errno != 0 ? errno : EIO);
        return nullptr;
    }
    return std::make_unique<PlainGifFile>(path, f);
}

}  // namespace hosts
