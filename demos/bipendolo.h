#pragma once

namespace demos {

// The damped double pendulum. Nested in the index: it shares the index's key variable.
class Bipendolo {
public:
    explicit Bipendolo(char& cc) : CC(cc) {}
    void run();

private:
    char& CC;
};

}  // namespace demos
