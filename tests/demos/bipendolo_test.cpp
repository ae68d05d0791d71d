// SPDX-License-Identifier: GPL-3.0-or-later
// The pendulum's eight models: loaded, evaluated and mapped without any screen.
#include "demos/bipendolo_modelli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using demos::BipendoloModelli;

BipendoloModelli loaded(int model) {
    BipendoloModelli b;
    b.LEGGI(static_cast<platform::Whole>(model));
    b.SX = 1;
    b.SY = 0.78_ext;
    b.T = 0;
    return b;
}

TEST(PendulumModels, StartPointsOnTheScreen) {
    const std::pair<int, int> start[8] = {{320, 234}, {475, 355}, {480, 109}, {461, 178},
                                          {480, 109}, {363, 330}, {357, 330}, {384, 303}};
    for (int m = 1; m <= 8; ++m) {
        auto b = loaded(m);
        b.P1000();
        b.P2000();
        EXPECT_EQ(b.X2, start[m - 1].first) << "model " << m;
        EXPECT_EQ(b.Y2, start[m - 1].second) << "model " << m;
        EXPECT_EQ(b.W1, 1);
        EXPECT_EQ(b.V3, 1);
    }
}

TEST(PendulumModels, ModelOneIsALissajousFigure) {
    auto b = loaded(1);
    for (pc::Extended t : {0.1_ext, 1.0_ext, 7.3_ext, 123.4_ext, 1000.0_ext}) {
        b.T = t;
        b.P1000();
        const pc::Extended tt = b.T;
        EXPECT_NEAR(b.X, 320 * std::exp(-0.000025_ext * tt) * std::sin(tt), 1e-6_ext) << static_cast<double>(t);
        EXPECT_NEAR(b.Y, 320 * std::exp(-0.0002_ext * tt) * std::sin(2.03_ext * tt), 1e-6_ext) << static_cast<double>(t);
    }
}

// Later in each model's run every parameter of the model shows: the point is worked out here in
// extended precision from the two damped modes, with the model table written out anew, at a time
// early in a run and at one far into it (12 345 steps).
TEST(PendulumModels, EveryModelLaterInItsRunIsTheSumOfItsTwoDampedModes) {
    // A1 A2 B1 B2 C1 C2 D1 D2 E1 E2 F1 F2, model after model.
    const pc::Extended table[8][12] = {
        {0.25_ext, 2, 4, 0, 0, 0, 0, 4, 0, 0, 1, 2.03_ext},
        {0.4_ext, 1, 1.4_ext, -1.5_ext, 1.4_ext, 1.5_ext, -1.4_ext, 1.5_ext, 1.4_ext, 1.5_ext, 2, 3},
        {1, 3, 2, -1, 2, 1, 2, -1, -2, -1, 0.5_ext, 5},
        {1, 0.3_ext, 2, -0.65_ext, 2, 0.65_ext, -2, 0.65_ext, -2, 0.65_ext, 1, 3.01_ext},
        {0.7_ext, 1.5_ext, 2, 4, 2, 1, 2, -1, -2, -1, 1, 3.02_ext},
        {0.53_ext, 1.8_ext, 1.5_ext, -0.7_ext, 1.5_ext, -0.7_ext, -1.5_ext, -0.7_ext, 1.5_ext, 0.8_ext, 0.53_ext, 1.01_ext},
        {0.53_ext, 1.8_ext, 1.5_ext, -0.7_ext, 1.4_ext, -0.7_ext, -1.3_ext, -0.7_ext, 1.5_ext, 0.8_ext, 0.53_ext, 0.51_ext},
        {0.25_ext, 1, 2, -0.65_ext, 3, -1.8_ext, 0.25_ext, -1, 1, 0.65_ext, 1, 1.03_ext},
    };
    for (int m = 1; m <= 8; ++m) {
        const pc::Extended* const k = table[m - 1];
        const pc::Extended a1 = k[0], a2 = k[1], b1 = k[2], b2 = k[3], c1 = k[4], c2 = k[5], d1 = k[6], d2 = k[7], e1 = k[8],
                           e2 = k[9], f1 = k[10], f2 = k[11];
        for (const pc::Extended t : {12.5_ext, 1234.5_ext}) {
            SCOPED_TRACE(testing::Message() << "model " << m << " at T = " << static_cast<double>(t));
            const pc::Extended r1 = 80 * std::exp(-0.0001_ext * a1 * t), r2 = 80 * std::exp(-0.0001_ext * a2 * t);
            const pc::Extended x =
                r1 * (b1 * std::sin(f1 * t) + c1 * std::cos(f1 * t)) + r2 * (b2 * std::sin(f2 * t) + c2 * std::cos(f2 * t));
            const pc::Extended y =
                r1 * (d1 * std::sin(f1 * t) + e1 * std::cos(f1 * t)) + r2 * (d2 * std::sin(f2 * t) + e2 * std::cos(f2 * t));
            auto b = loaded(m);
            b.T = t;
            b.P1000();
            b.P2000();
            // The table's entries are stored reals of 40 bits: far into a run their rounding
            // moves a phase by a few billionths of a radian.
            EXPECT_NEAR(b.X, x, 1e-5_ext);
            EXPECT_NEAR(b.Y, y, 1e-5_ext);
            EXPECT_EQ(b.X2, std::lrint(x / 1.5_ext + 320));
            EXPECT_EQ(b.Y2, std::lrint(0.78_ext * (y / 1.5_ext + 299) + 1));
        }
    }
}

TEST(PendulumModels, TheOriginLandsAt320_234AndUnitsScaleAsTwoThirdsAndFiftyTwoHundredths) {
    BipendoloModelli b = loaded(1);
    b.X = 0;
    b.Y = 0;
    b.P2000();
    EXPECT_EQ(b.X2, 320);
    EXPECT_EQ(b.Y2, 234);
    b.X = 150;
    b.Y = 100;
    b.P2000();
    EXPECT_EQ(b.X2, 420);  // 150 · 2/3
    EXPECT_EQ(b.Y2, 286);  // 234 + 100 · 0.52
}

TEST(PendulumModels, DampingIsSlowAndLargestForModelThreesSecondMode) {
    double largestLoss = 0;
    int which = 0;
    for (int m = 1; m <= 8; ++m) {
        auto b = loaded(m);
        b.T = 300;  // 3000 steps
        b.P1000();
        for (int mode = 1; mode <= 2; ++mode) {
            const double loss = 80 - (mode == 1 ? b.R1 : b.R2);
            if (loss > largestLoss) largestLoss = loss, which = 10 * m + mode;
        }
    }
    EXPECT_EQ(which, 32);
    EXPECT_NEAR(80 - largestLoss, 73.1, 0.05);
}

TEST(PendulumModels, RangesOverLongRuns) {
    for (int m = 1; m <= 8; ++m) {
        auto b = loaded(m);
        long minX = 1 << 30, maxX = -(1 << 30), minY = 1 << 30, maxY = -(1 << 30);
        for (int step = 0; step < 20000; ++step) {
            b.P1000();
            b.P2000();
            minX = std::min<long>(minX, b.X2), maxX = std::max<long>(maxX, b.X2);
            minY = std::min<long>(minY, b.Y2), maxY = std::max<long>(maxY, b.Y2);
            b.T = b.T + 0.1_ext;
        }
        if (m == 5) {
            EXPECT_EQ(minX, -41);  // beyond both side edges: the screen clips it
            EXPECT_EQ(maxX, 681);
        } else {
            EXPECT_GE(minX, 27) << m;
            EXPECT_LE(maxX, 613) << m;
            EXPECT_GE(minY, 62) << m;
            EXPECT_LE(maxY, 409) << m;
        }
    }
}

}  // namespace
