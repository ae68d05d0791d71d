#pragma once

namespace demos {

// The coupled rotations of three arms. Nested in the index: it shares the index's key variable.
class Rotazioni {
public:
    explicit Rotazioni(char& cc) : CC(cc) {}
    void run();

private:
    char& CC;
};

}  // namespace demos
