// SPDX-License-Identifier: GPL-3.0-or-later
// How often the struck rod gets through the floor, over random set-ups within the ranges of the
// set-up screens. Built once with each program's bounce rule; prints the runs of each time step
// and the totals.
//
// A set-up: LON 1..149, DIST within ±(LON div 2), TETA -180..180 and BETA 0..359 whole degrees,
// MASSA 0.01..100 and MV 0..1000 with two decimals, INC one of 0.01, 0.02, ..., 0.10, each
// uniform. A run is a minute of steps (3600, at 60 a second), or less if the rod leaves at
// column 641.
//
// An end "falls through" at a step when after the step before it was above the floor row in
// force (the row a contact is looked for at: 348, or lower after bounces) and after this step it
// is below that row, and no bounce follows. "In view" counts only falls with the centre over the
// picture (column 0 to 639), where the floor line is drawn. A rod that bounces each time and
// still goes down, because after a bounce the floor lies only two rows lower and a flight that
// never lifts the centre above model row 175 does not bring it back, does not fall: it sinks, and
// a run without a fall whose rod ends the minute wholly below the picture (both ends below row
// 349) is counted as sunk.
//
//   floor_survey_motograf [SET-UPS [SEED]]   (400 set-ups and seed 13 unless told)
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "rod/rod_motion.h"

namespace {

using platform::Long;
using platform::Whole;

constexpr long kSteps = 3600;
constexpr int kIncs = 10;  // 0.01, 0.02, ..., 0.10

struct Outcome {
    bool bounced = false, fellInView = false, fell = false, sank = false;
};

Outcome survey(const rod::RodProblem& p) {
    rod::RodMotion m(p);
    m.startOfMotion();
    struct Frame {
        Long xc, yi, yf;
        Whole par;
        bool flightStart;
    };
    std::vector<Frame> f;
    f.reserve(kSteps + 2);
    m.run(
        [&] {
            f.push_back({m.XC, m.YIASTA, m.YFASTA, m.PAR, !f.empty() && m.TEMPO == 0});
        },
        [&] { return static_cast<long>(f.size()) >= kSteps; });
    Outcome o;
    // The last step has no next one to bounce in.
    for (std::size_t i = 1; i + 1 < f.size(); ++i) {
        if (f[i].flightStart) o.bounced = true;
        const Whole r = f[i].par;
        const bool passed = (f[i - 1].yi < r && f[i].yi > r) || (f[i - 1].yf < r && f[i].yf > r);
        if (!passed || f[i + 1].flightStart) continue;
        o.fell = true;
        if (f[i].xc >= 0 && f[i].xc < 640) o.fellInView = true;
    }
    o.sank = !o.fell && f.back().yi > 349 && f.back().yf > 349;
    return o;
}

double percent(long part, long whole) { return whole ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0; }

}  // namespace

int main(int argc, char** argv) {
    const long setUps = argc > 1 ? std::atol(argv[1]) : 400;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 13u;
    std::mt19937 gen(seed);
    auto whole = [&](long lo, long hi) { return lo + static_cast<long>(gen() % static_cast<unsigned long>(hi - lo + 1)); };
    using pc::kPi;

    struct Tally {
        long runs = 0, bounced = 0, fellInView = 0, fell = 0, sank = 0;
        void add(const Outcome& o) {
            ++runs;
            bounced += o.bounced, fellInView += o.fellInView, fell += o.fell, sank += o.sank;
        }
        void print(const char* what) const {
            std::printf("%-5s %4ld  %7ld  %4ld (%3.0f %%)  %4ld (%3.0f %%)  %4ld\n", what, runs, bounced, fellInView,
                        percent(fellInView, runs), fell, percent(fell, runs), sank);
        }
    };
    Tally byInc[kIncs], all;
    for (long n = 0; n < setUps; ++n) {
        rod::RodProblem p;
        p.LON = static_cast<Whole>(whole(1, 149));
        p.DIST = static_cast<Whole>(whole(-(p.LON / 2), p.LON / 2));
        p.TETA = whole(-180, 180) * kPi / 180;
        p.BETA = whole(0, 359) * kPi / 180;
        p.MASSA = whole(1, 10000) / 100.0_ext;
        p.MV = whole(0, 100000) / 100.0_ext;
        const int k = static_cast<int>(whole(0, kIncs - 1));
        p.INC = (k + 1) / 100.0_ext;
        const Outcome o = survey(p);
        byInc[k].add(o);
        all.add(o);
    }
    std::printf("INC   runs  bounced  fell in view     fell anywhere    sank\n");
    char inc[8];
    for (int k = 0; k < kIncs; ++k) {
        std::snprintf(inc, sizeof inc, "%.2f", (k + 1) / 100.0);
        byInc[k].print(inc);
    }
    all.print("all");
    return 0;
}
