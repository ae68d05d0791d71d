// SPDX-License-Identifier: GPL-3.0-or-later
// The entry point of MOTOGRAF and CINEGRAF: the same file, built once for each program.
#include "hosts/files/save_folders.h"
#include "hosts/launch/command_line.h"
#include "hosts/launch/launcher.h"
#include "hosts/sdl/sdl_host.h"
#include "pc/catalogue.h"

namespace {

std::unique_ptr<hosts::Host> window(const std::string& title, const hosts::Options& o) {
    auto host = std::make_unique<hosts::SdlHost>(title, o.speed.value_or(1.0), false, hosts::saveFolders(o.saveDir));
    if (o.mute) host->setMuted(true);
    if (o.scale) host->setScale(*o.scale);
    if (o.palette) host->setPalette(*o.palette);
    if (o.lang) host->setCatalogue(pc::catalogueFor(*o.lang));
    return host;
}

}  // namespace

int main(int argc, char** argv) { return hosts::launch(argc, argv, MOTOGRAF_PROGRAM_NAME, MOTOGRAF_VERSION, window); }
