// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/files/folder_files.h"

#include <filesystem>

#include "hosts/files/gif_file.h"
#include "hosts/files/png_io.h"

namespace hosts {

bool FolderFiles::taken(const std::string& name) const {
    std::error_code ec;
    return std::filesystem::exists(name, ec);
}

bool FolderFiles::savePicture(const std::string& name, const Picture& picture, std::string& why) {
    return writePng(name, picture, why);
}

std::unique_ptr<FrameSink> FolderFiles::openRecording(const std::string& name, std::string& why) {
    return openGifFile(name, true, why);
}

}  // namespace hosts
