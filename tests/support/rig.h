// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A test bench: an emulated PC on the headless host, with a key script, a trace, and helpers to
// read pixels back.
#include <sstream>
#include <string>
#include <variant>

#include "hosts/headless/headless_host.h"
#include "pc/machine.h"
#include "platform/graphics.h"

namespace testing_support {

inline hosts::HeadlessOptions scriptOptions(const std::string& script) {
    auto parsed = hosts::parseKeyScript(script);
    hosts::HeadlessOptions o;
    if (auto* s = std::get_if<hosts::KeyScript>(&parsed)) o.script = *s;
    else throw std::runtime_error(std::get<hosts::ScriptError>(parsed).message);
    return o;
}

struct Rig {
    explicit Rig(const std::string& script = "", pc::MachineOptions options = {})
        : host(scriptOptions(script)), machine(host, options) {
        machine.setTrace(&trace);
    }

    pc::Adapter& adapter() { return machine.adapter(); }
    // The palette index at (x, y) of a page (the active page when page < 0).
    int px(int x, int y, int page = -1) {
        const pc::Surface s = adapter().page(page < 0 ? adapter().activePage() : page);
        return s.at(x, y);
    }
    // Pixels of a colour in a rectangle of a page.
    int count(int x1, int y1, int x2, int y2, int colour, int page = -1) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += px(x, y, page) == colour;
        return n;
    }
    // Bounding box of the pixels that are not 0 on a page.
    struct Box {
        int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
        bool empty() const { return x2 < 0; }
    };
    Box ink(int page = -1) {
        Box b;
        const pc::Surface s = adapter().page(page < 0 ? adapter().activePage() : page);
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                if (s.at(x, y) != 0) {
                    b.x1 = std::min(b.x1, x);
                    b.y1 = std::min(b.y1, y);
                    b.x2 = std::max(b.x2, x);
                    b.y2 = std::max(b.y2, y);
                }
        return b;
    }

    std::ostringstream trace;
    hosts::HeadlessHost host;
    pc::Machine machine;
};

// Opens graphics in a mode, as a screen would.
inline void openGraphics(platform::Whole driver, platform::Whole mode) { platform::InitGraph(driver, mode, ""); }

}  // namespace testing_support
