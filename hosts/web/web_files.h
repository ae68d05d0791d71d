// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page's saved files: pictures and recordings handed to the page as downloads. A name is
// never given twice by one page; the browser keeps its own list of what is in the folder.
#include <set>

#include "hosts/core/host_core.h"

namespace hosts::web {

class WebFiles final : public SavedFiles {
public:
    bool taken(const std::string& name) const override { return given_.count(name) > 0; }
    bool savePicture(const std::string& name, const Picture& picture, std::string& why) override;
    std::unique_ptr<FrameSink> openRecording(const std::string& name, int scale, std::string& why) override;
    bool saveFile(const std::string& name, const std::vector<std::uint8_t>& bytes, const char* type, std::string& why) override;

private:
    class Recording;
    std::set<std::string> given_;
};

}  // namespace hosts::web
