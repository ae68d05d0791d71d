// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

#include "rod/rod_problem.h"

namespace rod {

// The set-up of the rod problem: the rod shaped on pictures (length, point struck, inclination,
// direction of the impulse), then mass, impulse and time step typed on a form, and the three
// display options. Nested in ASTA: it fills ASTA's record and uses ASTA's graphics pair and
// page pair.
class Dati {
public:
    Dati(RodProblem& problem, platform::Whole& dgr, platform::Whole& mgr, platform::Whole& zero, platform::Whole& uno)
        : R(problem), DGR(dgr), MGR(mgr), ZERO(zero), UNO(uno) {}
    void run();

    // The degrees the angle editors kept (after their closing correction).
    platform::Whole inclinationDegrees() const { return ANG; }
    platform::Whole directionDegrees() const { return ANG1; }

private:
    // The screens, in their order.
    void opening();
    void lengthEditor();
    void impactPointEditor();
    void inclinationEditor();
    void directionEditor();
    void finalConfiguration();
    void dataForm();

    // Picture elements shared by the screens.
    void screenFrame();
    void whiteFrame();
    void rodPen();
    void nextPicture();
    void innerArea();
    void uprightRod(platform::Whole halfLength);
    void inclinedRod(platform::Extended a);
    void impulseLine(platform::Extended b);
    static void errorTone();
    void pageExchange();
    void yesNo();
    char keyFilter(const std::string& accepted);
    void anglePicture(platform::Whole degrees, bool withImpulse);
    void angleKeys(platform::Whole& degrees, bool withImpulse);
    void stepLength(platform::Whole newLength);

    char option(platform::Whole row, const char* question);

    RodProblem& R;
    platform::Whole& DGR;
    platform::Whole& MGR;
    platform::Whole& ZERO;
    platform::Whole& UNO;

    platform::Whole T = 0;       // ring of the opening wipe
    platform::Whole LUNG = 100;  // length counter of the length editor
    platform::Whole Y = 158;     // top row of the arrow image
    platform::Whole ANG = 0;     // inclination in degrees
    platform::Whole ANG1 = 0;    // direction in degrees
    platform::Whole XF = 0, YF = 0, XF1 = 0, YF1 = 0;
    char CC = 0;              // answer of a yes/no question
    char D = 0;               // key read in an editor
    char D1 = 0;              // last direction key of the current angle editor; 0: none
    std::string ST;           // decimal text of a number
    platform::ImageBuffer P;  // the arrow image
    platform::Word SIZE = 0;

    static constexpr platform::Whole BORDOX = 50, BORDOY = 25, DX = 20, DY = 15;
};

}  // namespace rod
