// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/files/gif_file.h"

namespace hosts {

bool GifOnDisk::close(std::string& why) {
    if (!file_->failed()) {
        if (file_->commit()) return true;
        why = file_->error();
        return false;
    }
    // What could not be written is cut off, which leaves room for the trailer after the last
    // whole frame; a file with no frame at all is not kept.
    why = file_->error();
    static constexpr std::uint8_t kTrailer = 0x3B;
    if (whole_ > 0) kept_ = file_->truncate(whole_) && file_->writeAfterFailure(&kTrailer, 1) && file_->commitAfterFailure();
    return false;
}

}  // namespace hosts
