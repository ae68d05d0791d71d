#pragma once

namespace demos {

// The damped double pendulum: eight prepared models traced until a key.
class Bipendolo {
public:
    void run();
};

}  // namespace demos
