#pragma once

namespace shell {

// The title screen and the credits page.
class Rigidi {
public:
    void run();
};

}  // namespace shell
