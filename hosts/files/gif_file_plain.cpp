// SPDX-License-Identifier: GPL-3.0-or-later
// openGifFile for the build without giflib (the headless host for Node): the encoder of our own,
// its bytes written to the file frame by frame. There is no thread to encode on: frames are
// encoded as they come, which a headless run does not mind.
#include "hosts/files/gif_encoder.h"
#include "hosts/files/gif_file.h"

namespace hosts {

namespace {

class PlainGifFile final : public FrameSink {
public:
    explicit PlainGifFile(std::unique_ptr<OutputFile> file) : disk_(std::move(file)) {}

    bool frame(GifFrame& f) override {
        if (disk_.failed()) return false;
        encoder_.frame(f);
        if (!write()) return false;
        disk_.frameDone();
        return true;
    }

    bool close(std::string& why) override {
        std::string ignored;
        encoder_.close(ignored);
        write();
        return disk_.close(why);
    }

    bool kept() const override { return disk_.kept(); }

private:
    bool write() {
        const std::vector<std::uint8_t> bytes = encoder_.takeBytes();
        return disk_.write(bytes.data(), bytes.size());
    }

    GifOnDisk disk_;
    GifEncoder encoder_;
};

}  // namespace

std::unique_ptr<FrameSink> openGifFile(const std::string& path, bool, std::string& why, Replace replace, int scale) {
    auto file = OutputFile::open(path, replace, why);
    if (!file) return nullptr;
    return enlarged(std::make_unique<PlainGifFile>(std::move(file)), scale);
}

}  // namespace hosts
