#pragma once

namespace demos {

// The cylindrical helix of two wheels. Nested in the index: it shares the index's key variable.
class Elica {
public:
    explicit Elica(char& cc) : CC(cc) {}
    void run();

private:
    char& CC;
};

}  // namespace demos
