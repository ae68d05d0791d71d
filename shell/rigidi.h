// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/graphics.h"

namespace shell {

// The title screen and the credits page.
class Rigidi {
public:
    void run();

    // ELLISSI: an ellipse of centre (X, Y), semi-axes A and B, its first axis turned by ALFA,
    // set point by point in dark grey and then traced again in seventeen colours until a key.
    // Only the title screen draws it; the point of one abscissa is open to the tests.
    class Ellissi {
    public:
        Ellissi(platform::Real x, platform::Real y, platform::Real alfa, platform::Real a, platform::Real b)
            : X(x), Y(y), ALFA(alfa), A(a), B(b) {}
        void run();

        struct Punti {
            platform::Long XR1 = 0, YR1 = 0;  // on the Y1 half
            platform::Long XR2 = 0, YR2 = 0;  // on the Y2 half
            friend bool operator==(const Punti&, const Punti&) = default;
        };
        // The two screen points of abscissa i.
        Punti punti(platform::Whole i);

    private:
        void punto();  // the point of abscissa I, into Z, Y1, Y2 and XR1 … YR2

        platform::Real X, Y, ALFA, A, B;
        platform::Whole CONT = 0, CONT1 = 0, I = 0, J = 0;
        platform::Real Z, Y1, Y2;
        platform::Long XR1 = 0, YR1 = 0, XR2 = 0, YR2 = 0;
    };

private:
    void opening();
    void titlePage();
    void credits();
    void waitForKey();

    platform::Whole DGR = 0;
    platform::Whole MGR = 0;
    platform::Whole EE = 0;
    char X = 0;
};

}  // namespace shell
