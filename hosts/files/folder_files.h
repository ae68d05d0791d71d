// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's saved files: PNG pictures, GIF recordings and tables in the folders that
// saveFolders chose (hosts/files/save_folders.h).
#include <string>
#include <utility>
#include <vector>

#include "hosts/core/host_core.h"

namespace hosts {

class FolderFiles final : public SavedFiles {
public:
    explicit FolderFiles(std::vector<std::string> folders) : folders_(std::move(folders)) {}
    std::vector<std::string> folders() const override { return folders_; }
    bool taken(const std::string& name) const override;
    bool savePicture(const std::string& name, const Picture& picture, std::string& why) override;
    // Encoded on a thread of its own, so that the window keeps its pace.
    std::unique_ptr<FrameSink> openRecording(const std::string& name, int scale, std::string& why) override;
    bool saveFile(const std::string& name, const std::vector<std::uint8_t>& bytes, const char* type, std::string& why) override;

private:
    std::vector<std::string> folders_;
};

}  // namespace hosts
