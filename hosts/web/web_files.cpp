// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/web/web_files.h"

#include <cstdint>
#include <vector>

#include "hosts/files/gif_encoder.h"
#include "hosts/files/png_encoder.h"

// library.js: the page offers the bytes as a download of that name.
extern "C" void motograf_web_download(const std::uint8_t* bytes, int size, const char* name, const char* type);

namespace hosts::web {

namespace {
void download(const std::vector<std::uint8_t>& bytes, const std::string& name, const char* type) {
    motograf_web_download(bytes.data(), static_cast<int>(bytes.size()), name.c_str(), type);
}
}  // namespace

// The GIF made in memory by our own encoder, and offered once it is whole.
class WebFiles::Recording final : public FrameSink {
public:
    Recording(WebFiles& files, std::string name) : files_(files), name_(std::move(name)) {}
    bool frame(GifFrame& f) override { return encoder_.frame(f); }
    bool close(std::string& why) override {
        if (!encoder_.close(why)) return false;
        download(encoder_.bytes(), name_, "image/gif");
        files_.given_.insert(name_);
        return true;
    }

private:
    WebFiles& files_;
    std::string name_;
    GifEncoder encoder_;
};

bool WebFiles::savePicture(const std::string& name, const Picture& picture, std::string&) {
    download(encodePng(picture), name, "image/png");
    given_.insert(name);
    return true;
}

std::unique_ptr<FrameSink> WebFiles::openRecording(const std::string& name, int scale, std::string&) {
    return enlarged(std::make_unique<Recording>(*this, name), scale);
}

bool WebFiles::saveFile(const std::string& name, const std::vector<std::uint8_t>& bytes, const char* type, std::string&) {
    download(bytes, name, type);
    given_.insert(name);
    return true;
}

}  // namespace hosts::web
