// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/files/folder_files.h"

#include "hosts/files/gif_file.h"
#include "hosts/files/output_file.h"
#include "hosts/files/png_io.h"

namespace hosts {

// A name is taken by anything that has it, a link that leads nowhere too; and the file takes
// its name only if nothing has taken it meanwhile, so that nothing planted can redirect it.
bool FolderFiles::taken(const std::string& name) const { return nameTaken(name); }

bool FolderFiles::savePicture(const std::string& name, const Picture& picture, std::string& why) {
    return writePng(name, picture, why, Replace::never);
}

std::unique_ptr<FrameSink> FolderFiles::openRecording(const std::string& name, int scale, std::string& why) {
    return openGifFile(name, true, why, Replace::never, scale);
}

bool FolderFiles::saveFile(const std::string& name, const std::vector<std::uint8_t>& bytes, const char*, std::string& why) {
    return writeWhole(name, bytes, Replace::never, why);
}

}  // namespace hosts
