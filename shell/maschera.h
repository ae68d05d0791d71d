#pragma once
#include "platform/graphics.h"

namespace shell {

// The index: the four demonstrations, one key to choose, "0" to leave.
class Maschera {
public:
    void run();

private:
    void draw();
    void choose();

    platform::Whole DGR = 9;
    platform::Whole MGR = 2;
    char CC = 0;
};

}  // namespace shell
