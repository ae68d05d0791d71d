#pragma once

namespace rod {

// The blow to a rod: its set-up screens, then its flight.
class Asta {
public:
    void run();
};

}  // namespace rod
